#!/usr/bin/env python3
"""Draws the device page's pictures (run from anywhere; no dependencies).

DeviceManage/poweron.png, shutdown.png: 24 x 24 power symbols (an open
ring with a bar), green for power on and red for shut down.
DeviceManage/reboot.png: 24 x 24 circular arrow, light grey.
DeviceManage/tip.png: 24 x 24 amber notice circle with an "i".
All on transparent, anti-aliased, in the colours of the dark skin.
"""
import math
import os

from pngfile import picture_folder, write_png as write_rows

SUB = 4  # samples per pixel along each axis

GREEN = (0x3B, 0xCD, 0x8D)
RED = (0xFF, 0x53, 0x53)
GREY = (0xDD, 0xDF, 0xE2)
AMBER = (0xFF, 0xA1, 0x18)
DARK = (0x21, 0x23, 0x26)


def write_png(path, size, colour_at):
    """colour_at(x, y) gives (r, g, b) or None; each pixel is the share of
    its samples that are inside."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = {}
            for sy in range(SUB):
                for sx in range(SUB):
                    colour = colour_at(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if colour is not None:
                        hits[colour] = hits.get(colour, 0) + 1
            if not hits:
                row.append((0, 0, 0, 0))
                continue
            colour, count = max(hits.items(), key=lambda item: item[1])
            total = sum(hits.values())
            row.append(colour + (round(255 * total / (SUB * SUB)),))
        rows.append(row)
    write_rows(path, rows)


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


if __name__ == "__main__":
    os.makedirs(picture_folder("Fleetdeck/resources/Images"), exist_ok=True)
    os.chdir(picture_folder("Fleetdeck/resources/Images"))
    write_png("DeviceManage/poweron.png", 24, power(GREEN))
    write_png("DeviceManage/shutdown.png", 24, power(RED))
    write_png("DeviceManage/reboot.png", 24, reboot)
    write_png("DeviceManage/tip.png", 24, tip)
