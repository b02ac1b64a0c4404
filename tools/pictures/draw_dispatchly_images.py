#!/usr/bin/env python3
"""Draws the release page's pictures (run from anywhere; no dependencies).

Common/TerminalDisplayHorizontal.png: 1307 x 897 landscape terminal: a dark
bezel whose screen lies exactly at left 32, top 56, width 1245, height 695
(margins right 30, bottom 146: the chin and the foot), screen dark blue-grey.
Common/TerminalDisplayVertical.png: 560 x 1024 portrait terminal, screen at
left 27, top 25, width 509, height 902 (right 24, bottom 97: the chin).
The caption preview places its caption line by these margins.
Common/Add.png, Delete.png: 24 x 24 light grey buttons (a plus in a ring, a
waste bin).
Common/detail.png: 16 x 16 light grey "i" in a ring (a task's details).
Common/cancelRelease.png, cancelRelease_dis.png: 16 x 16 stop sign of a
task's cancel (a square in a ring), red while a cancel is possible, dim grey
when it is not.
MainFrame/ReleaseManage.png: 32 x 32 tab picture of the release page: a
light grey screen with a green arrow rising into it from below.
All in the colours of the dark skin; the icons on transparent, anti-aliased.
"""
import math
import os

from pngfile import picture_folder, sample_shapes, write_png

FOLDER = picture_folder("Dispatchly/resources/Images/Common")
TAB_FOLDER = picture_folder("Dispatchly/resources/Images/MainFrame")

BEZEL = (0x2B, 0x2E, 0x33, 255)
BEZEL_EDGE = (0x46, 0x4A, 0x51, 255)
SCREEN_TOP = (0x1C, 0x27, 0x36)
SCREEN_BOTTOM = (0x10, 0x16, 0x1F)
FOOT = (0x3A, 0x3E, 0x45, 255)
GREY = (0xDD, 0xDF, 0xE2)
RED = (0xFF, 0x53, 0x53)
DIM = (0x6B, 0x6E, 0x73)
GREEN = (0x3B, 0xCD, 0x8D)
CLEAR = (0, 0, 0, 0)


def terminal(width, height, left, top, screen_w, screen_h, foot):
    """A terminal picture; foot: the stand's height below the bezel (0: none)."""
    bezel_bottom = height - foot
    rows = []
    for y in range(height):
        row = []
        screen = tuple(int(a + (b - a) * min(1.0, max(0.0, (y - top) / max(1, screen_h - 1))))
                       for a, b in zip(SCREEN_TOP, SCREEN_BOTTOM)) + (255,)
        for x in range(width):
            if y < bezel_bottom:
                if left <= x < left + screen_w and top <= y < top + screen_h:
                    row.append(screen)
                elif x < 3 or x >= width - 3 or y < 3 or y >= bezel_bottom - 3:
                    row.append(BEZEL_EDGE)
                else:
                    row.append(BEZEL)
            else:
                # The foot: a neck in the middle and a base at the bottom.
                neck = abs(x - width / 2) < width * 0.06
                base = y >= height - foot * 0.25 and abs(x - width / 2) < width * 0.22
                row.append(FOOT if neck or base else CLEAR)
        rows.append(row)
    return rows


def icon(colour_at, size=24, sub=4, colour=GREY):
    """colour_at(x, y): true where the shape is, or the colour to paint there."""

    def paint(x, y):
        hit = colour_at(x, y)
        if not hit:
            return None
        return colour if hit is True else hit

    return sample_shapes(size, paint, sub)


def add_shape(x, y):
    distance = math.hypot(x - 12, y - 12)
    ring = 8.5 <= distance <= 10
    plus = (abs(x - 12) <= 0.9 and abs(y - 12) <= 5) or (abs(y - 12) <= 0.9 and abs(x - 12) <= 5)
    return ring or plus


def delete_shape(x, y):
    lid = 5 <= x <= 19 and 5 <= y <= 6.5
    handle = 9.5 <= x <= 14.5 and 3 <= y <= 5 and not (11 <= x <= 13 and y > 3.8)
    body_outer = 6.5 <= x <= 17.5 and 7.5 <= y <= 20
    body_inner = 8 <= x <= 16 and 7.5 <= y <= 18.5
    bars = 9.5 <= y <= 17 and any(abs(x - c) <= 0.6 for c in (10.5, 13.5))
    return lid or handle or (body_outer and not body_inner) or bars


def detail_shape(x, y):
    distance = math.hypot(x - 8, y - 8)
    ring = 5.8 <= distance <= 7
    dot = math.hypot(x - 8, y - 4.8) <= 0.9
    stem = abs(x - 8) <= 0.8 and 6.6 <= y <= 11.6
    return ring or dot or stem


def cancel_shape(x, y):
    ring = 5.8 <= math.hypot(x - 8, y - 8) <= 7
    square = abs(x - 8) <= 2.6 and abs(y - 8) <= 2.6
    return ring or square


def release_tab_shape(x, y):
    """A screen on a short stand, an arrow rising into its middle."""
    frame_outer = 3 <= x <= 29 and 4 <= y <= 22
    frame_inner = 5 <= x <= 27 and 6 <= y <= 20
    stand = (abs(x - 16) <= 1.2 and 22 <= y <= 25) or (abs(x - 16) <= 6 and 25 <= y <= 26.5)
    shaft = abs(x - 16) <= 1.6 and 13 <= y <= 18.5
    head = 8 <= y <= 13 and abs(x - 16) <= (y - 8) * 1.1
    if shaft or head:
        return GREEN
    return (frame_outer and not frame_inner) or stand


def main():
    os.makedirs(FOLDER, exist_ok=True)
    write_png(os.path.join(FOLDER, "TerminalDisplayHorizontal.png"),
              terminal(1307, 897, 32, 56, 1245, 695, foot=96))
    write_png(os.path.join(FOLDER, "TerminalDisplayVertical.png"),
              terminal(560, 1024, 27, 25, 509, 902, foot=0))
    write_png(os.path.join(FOLDER, "Add.png"), icon(add_shape))
    write_png(os.path.join(FOLDER, "Delete.png"), icon(delete_shape))
    write_png(os.path.join(FOLDER, "detail.png"), icon(detail_shape, size=16))
    write_png(os.path.join(FOLDER, "cancelRelease.png"), icon(cancel_shape, size=16, colour=RED))
    write_png(os.path.join(FOLDER, "cancelRelease_dis.png"), icon(cancel_shape, size=16, colour=DIM))
    os.makedirs(TAB_FOLDER, exist_ok=True)
    write_png(os.path.join(TAB_FOLDER, "ReleaseManage.png"), icon(release_tab_shape, size=32))


if __name__ == "__main__":
    main()
