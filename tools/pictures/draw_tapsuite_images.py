#!/usr/bin/env python3
"""Draws the hologram page's pictures (run from anywhere; no dependencies)
into Tapsuite/resources/Images.

TouchHologram/DeviceSelectFrame/Search.png: 16 x 16 magnifier, light grey.
TouchHologram/ContentTreeWidget/folderIcon.png, pictureIcon.png,
videoIcon.png, clear.png: 16 x 16 folder (amber), picture (blue frame with a
hill), video (green frame with a play triangle) and delete mark (red cross
in a circle).
Pager/HomePage.png, PreviousPage.png, NextPage.png, LastPage.png: 24 x 24
arrows (bar and double triangle, single triangle), light grey; the
"Disabled" twins in dark grey.
TouchHologram/HologramMgr_nor.png: 32 x 32 tab icon, a light-grey
hologram pyramid (outline and centre edge) over a blue light disc.
TouchHologram/ContentUpdateFrame/back.png: 24 x 24 left chevron, light grey
(the content-update page's back button).
All on transparent, anti-aliased, in the colours of the dark skin.
"""
import math
import os

from pngfile import picture_folder, sample_shapes, write_png as write_rows

SUB = 4

GREY = (0xDD, 0xDF, 0xE2)
DIM = (0x5F, 0x62, 0x66)
AMBER = (0xFF, 0xB8, 0x3D)
BLUE = (0x4A, 0x90, 0xE2)
GREEN = (0x3B, 0xCD, 0x8D)
RED = (0xFF, 0x53, 0x53)


def write_png(path, size, colour_at):
    write_rows(path, sample_shapes(size, colour_at, SUB))


def segment(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2


def triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def frame(x, y, x0, y0, x1, y1, width):
    inside = x0 <= x <= x1 and y0 <= y <= y1
    inner = x0 + width <= x <= x1 - width and y0 + width <= y <= y1 - width
    return inside and not inner


def search(x, y):
    ring = abs(math.hypot(x - 6.5, y - 6.5) - 4.2) <= 0.9
    return GREY if ring or segment(x, y, 9.8, 9.8, 14, 14, 2.2) else None


def folder(x, y):
    tab = 1.5 <= x <= 7 and 2.5 <= y <= 5
    body = 1.5 <= x <= 14.5 and 4 <= y <= 13.5
    return AMBER if tab or body else None


def picture(x, y):
    if frame(x, y, 1.5, 2.5, 14.5, 13.5, 1.2):
        return BLUE
    if triangle(x, y, (3, 12.5), (7.5, 6.5), (12, 12.5)) or math.hypot(x - 11, y - 6) <= 1.4:
        return BLUE
    return None


def video(x, y):
    if frame(x, y, 1.5, 2.5, 14.5, 13.5, 1.2) or triangle(x, y, (6, 5), (6, 11), (11, 8)):
        return GREEN
    return None


def clear(x, y):
    if abs(math.hypot(x - 8, y - 8) - 6.3) <= 0.8:
        return RED
    if segment(x, y, 5.3, 5.3, 10.7, 10.7, 1.6) or segment(x, y, 10.7, 5.3, 5.3, 10.7, 1.6):
        return RED
    return None


def hologram(x, y):
    edges = [((16, 4), (5, 22)), ((16, 4), (27, 22)), ((5, 22), (27, 22)), ((16, 4), (16, 22))]
    if any(segment(x, y, a[0], a[1], b[0], b[1], 1.8) for a, b in edges):
        return GREY
    if math.hypot((x - 16) / 11, (y - 26.5) / 3) <= 1:
        return BLUE
    return None


def back(x, y):
    if segment(x, y, 15, 5, 8, 12, 2.4) or segment(x, y, 8, 12, 15, 19, 2.4):
        return GREY
    return None


def arrow(bar_at, tips, mirrored, colour):
    """A left-pointing figure: an optional bar and triangles with their tips
    at the given x; mirrored points it right."""
    def draw(x, y):
        if mirrored:
            x = 24 - x
        if bar_at is not None and bar_at <= x <= bar_at + 2 and 6 <= y <= 18:
            return colour
        for tip in tips:
            if triangle(x, y, (tip, 12), (tip + 7, 6), (tip + 7, 18)):
                return colour
        return None
    return draw


def main():
    root = picture_folder("Tapsuite/resources/Images")
    select = os.path.join(root, "TouchHologram", "DeviceSelectFrame")
    tree = os.path.join(root, "TouchHologram", "ContentTreeWidget")
    write_png(os.path.join(select, "Search.png"), 16, search)
    write_png(os.path.join(tree, "folderIcon.png"), 16, folder)
    write_png(os.path.join(tree, "pictureIcon.png"), 16, picture)
    write_png(os.path.join(tree, "videoIcon.png"), 16, video)
    write_png(os.path.join(tree, "clear.png"), 16, clear)
    write_png(os.path.join(root, "TouchHologram", "HologramMgr_nor.png"), 32, hologram)
    write_png(os.path.join(root, "TouchHologram", "ContentUpdateFrame", "back.png"), 24, back)
    pager = os.path.join(root, "Pager")
    shapes = {"HomePage": (5, [8], False), "PreviousPage": (None, [8], False),
              "NextPage": (None, [8], True), "LastPage": (5, [8], True)}
    for name, (bar_at, tips, mirrored) in shapes.items():
        write_png(os.path.join(pager, name + ".png"), 24, arrow(bar_at, tips, mirrored, GREY))
        write_png(os.path.join(pager, name + "Disabled.png"), 24, arrow(bar_at, tips, mirrored, DIM))


if __name__ == "__main__":
    main()
