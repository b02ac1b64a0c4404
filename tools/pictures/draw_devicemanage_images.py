#!/usr/bin/env python3
"""Draws the device page's pictures (run from anywhere; no dependencies).

DeviceManage/poweron.png, shutdown.png: 24 x 24 power symbols (an open
ring with a bar), green for power on and red for shut down.
DeviceManage/reboot.png: 24 x 24 circular arrow, light grey.
DeviceManage/tip.png: 24 x 24 amber notice circle with an "i".
DeviceManage/offline.png: 64 x 64 grey screen on its stand, struck through.
DeviceManage/DeviceManage.png: 32 x 32 tab picture of the device page: a
light grey screen on its stand with a red status dot at its corner.
DeviceManage/refreshError.png: 234 x 128 dark picture with a broken-picture
frame and a red notice circle (a screenshot that did not come).
Common/detail.png, Edit.png, Refresh.png: 24 x 24 light grey buttons (an
"i" in a ring, a pencil, a circular arrow).
Common/view nor.png, list nor.png: 24 x 24 view switch of the page (four
tiles: show the wall; three rows: show the table), the same pictures and
resource names as draw_programbrowser_images.py draws for the program browser.
Common/Loading.gif: 64 x 64 spinner of twelve dots, twelve frames, looping.
Pager/HomePage.png, PreviousPage.png, NextPage.png, LastPage.png and their
"Disabled" twins: the paging arrows of draw_tapsuite_images.py (the same
resource names; identical pictures, so either module may register them).
All on transparent, anti-aliased, in the colours of the dark skin.
"""
import math
import os

import draw_tapsuite_images as tapsuite
from giffile import write_gif
from pngfile import picture_folder, sample_shapes, write_png as write_rows

SUB = 4  # samples per pixel along each axis

GREEN = (0x3B, 0xCD, 0x8D)
RED = (0xFF, 0x53, 0x53)
GREY = (0xDD, 0xDF, 0xE2)
AMBER = (0xFF, 0xA1, 0x18)
DARK = (0x21, 0x23, 0x26)


def write_png(path, size, colour_at):
    """colour_at(x, y) gives (r, g, b) or None; each pixel is the share of
    its samples that are inside. size is a side or (width, height)."""
    write_rows(path, sample_shapes(size, colour_at, SUB))


def ring_arc(x, y, cx, cy, radius, width, gap_from, gap_to):
    """True on a ring of the given width, except for the angles (degrees,
    0 at the top, clockwise) from gap_from to gap_to."""
    d = math.hypot(x - cx, y - cy)
    if abs(d - radius) > width / 2:
        return False
    angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
    if gap_from <= gap_to:
        return not (gap_from <= angle <= gap_to)
    return not (angle >= gap_from or angle <= gap_to)


def bar(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2


def power(colour):
    def at(x, y):
        if ring_arc(x, y, 12, 13, 7.5, 2.4, 325, 35) or bar(x, y, 12, 3.5, 12, 11.5, 2.4):
            return colour
        return None
    return at


def reboot(x, y):
    if ring_arc(x, y, 12, 12, 7.5, 2.4, 20, 70):
        return GREY
    # Arrow head at the end of the arc (pointing clockwise, at about 70 degrees).
    tip = (12 + 7.5 * math.sin(math.radians(20)) + 3.6, 12 - 7.5 * math.cos(math.radians(20)) + 0.8)
    a = (tip[0] - 6.0, tip[1] - 4.2)
    b = (tip[0] - 4.2, tip[1] + 4.4)
    if inside_triangle(x, y, tip, a, b):
        return GREY
    return None


def inside_triangle(x, y, p, q, r):
    def side(a, b):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
    s1, s2, s3 = side(p, q), side(q, r), side(r, p)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def tip(x, y):
    if math.hypot(x - 12, y - 12) > 10:
        return None
    if math.hypot(x - 12, y - 7) <= 1.5 or (11 <= x <= 13 and 10 <= y <= 17.5):
        return DARK
    return AMBER


def offline(x, y):
    if bar(x, y, 12, 52, 52, 12, 4):
        return RED_DIM
    if frame_ring(x, y, 8, 12, 56, 44, 3) or bar(x, y, 32, 44, 32, 52, 3) or bar(x, y, 22, 53, 42, 53, 3):
        return GREY_DIM
    return None


def frame_ring(x, y, x0, y0, x1, y1, width):
    inside = x0 <= x <= x1 and y0 <= y <= y1
    core = x0 + width <= x <= x1 - width and y0 + width <= y <= y1 - width
    return inside and not core


def refresh_error(x, y):
    if math.hypot(x - 117, y - 64) <= 20:
        if math.hypot(x - 117, y - 74) <= 2.5 or (115 <= x <= 119 and 50 <= y <= 68):
            return PANEL
        return RED
    if frame_ring(x, y, 77, 30, 157, 98, 3):
        return GREY_DIM
    return PANEL


def device_manage(x, y):
    if math.hypot(x - 25.5, y - 7.5) <= 4.5:
        return TAB_RED
    if frame_ring(x, y, 2.5, 5, 26, 22, 2.5) or bar(x, y, 14.25, 22, 14.25, 26, 3) or bar(x, y, 8, 27, 20.5, 27, 2.5):
        return TAB_LIGHT
    return None


def view_tiles(x, y):
    for x0 in (4, 13):
        for y0 in (4, 13):
            if x0 <= x <= x0 + 7 and y0 <= y <= y0 + 7:
                return GREY
    return None


def list_rows(x, y):
    for y0 in (5, 11, 17):
        if y0 <= y <= y0 + 2 and (4 <= x <= 6 or 8 <= x <= 20):
            return GREY
    return None


def detail(x, y):
    if ring_arc(x, y, 12, 12, 8.5, 2, 0, 0) or math.hypot(x - 12, y - 7.5) <= 1.5 or (11 <= x <= 13 and 10.5 <= y <= 17):
        return GREY
    return None


def edit(x, y):
    if bar(x, y, 7, 17, 16.5, 7.5, 4):
        return GREY
    if inside_triangle(x, y, (4.5, 19.5), (5.2, 15.2), (8.8, 18.8)):
        return GREY
    if bar(x, y, 17.5, 6.5, 18.5, 5.5, 4):
        return GREY
    return None


def refresh(x, y):
    return reboot(x, y)


def spinner_frame(step):
    def at(x, y):
        for dot in range(12):
            angle = math.radians(dot * 30)
            cx, cy = 32 + 20 * math.sin(angle), 32 - 20 * math.cos(angle)
            if math.hypot(x - cx, y - cy) <= 4:
                age = (step - dot) % 12
                level = max(0x40, 0xE0 - age * 0x14)
                return (level, level, level)
        return None
    return at


RED_DIM = (0xC8, 0x4B, 0x4B)
GREY_DIM = (0x9A, 0x9D, 0xA3)
PANEL = (0x4B, 0x4D, 0x52)
TAB_RED = (0xF5, 0x25, 0x2C)
TAB_LIGHT = (0xE6, 0xE6, 0xE6)


if __name__ == "__main__":
    os.makedirs(picture_folder("Fleetdeck/resources/Images"), exist_ok=True)
    os.chdir(picture_folder("Fleetdeck/resources/Images"))
    write_png("DeviceManage/poweron.png", 24, power(GREEN))
    write_png("DeviceManage/shutdown.png", 24, power(RED))
    write_png("DeviceManage/reboot.png", 24, reboot)
    write_png("DeviceManage/tip.png", 24, tip)
    write_png("DeviceManage/offline.png", 64, offline)
    write_png("DeviceManage/refreshError.png", (234, 128), refresh_error)
    write_png("DeviceManage/DeviceManage.png", 32, device_manage)
    os.makedirs("Common", exist_ok=True)
    write_png("Common/detail.png", 24, detail)
    write_png("Common/Edit.png", 24, edit)
    write_png("Common/Refresh.png", 24, refresh)
    write_png("Common/view nor.png", 24, view_tiles)
    write_png("Common/list nor.png", 24, list_rows)
    write_gif("Common/Loading.gif", [sample_shapes(64, spinner_frame(step), SUB) for step in range(12)], 8)
    os.makedirs("Pager", exist_ok=True)
    shapes = {"HomePage": (5, [8], False), "PreviousPage": (None, [8], False),
              "NextPage": (None, [8], True), "LastPage": (5, [8], True)}
    for name, (bar_at, tips, mirrored) in shapes.items():
        tapsuite.write_png("Pager/" + name + ".png", 24, tapsuite.arrow(bar_at, tips, mirrored, tapsuite.GREY))
        tapsuite.write_png("Pager/" + name + "Disabled.png", 24, tapsuite.arrow(bar_at, tips, mirrored, tapsuite.DIM))
