#!/usr/bin/env python3
"""Draws the 16 x 16 login pictures: the field icons (user, password, visible,
invisible) and the window buttons (minimize, close) of the login dialog and
the port form. The start-up progress bar's pictures come from the skin."""
import math
import os

from pngfile import picture_folder, write_png as write_rows

SIZE = 16
GREY = (154, 160, 166)
LIGHT = (228, 230, 233)


def write_png(path, alpha, colour=GREY):
    write_rows(path, [[colour + (int(255 * alpha(x + 0.5, y + 0.5)),) for x in range(SIZE)] for y in range(SIZE)])


def clamp(v):
    return max(0.0, min(1.0, v))


def disc(cx, cy, r):
    return lambda x, y: clamp(r + 0.5 - math.hypot(x - cx, y - cy))


def ring(cx, cy, rx, ry, width):
    def f(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return clamp(width / 2 + 0.5 - abs(d - 1) * min(rx, ry))
    return f


def rect(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def line(x0, y0, x1, y1, width):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
        return clamp(width / 2 + 0.5 - math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)))
    return f


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def upper(shape, limit):
    return lambda x, y: shape(x, y) if y <= limit else 0.0


here = picture_folder("Velmora/ui/Login/Images/Login")
icons = {
    "user.png": union(disc(8, 5, 3), upper(disc(8, 16, 6.5), 15)),
    "password.png": union(upper(ring(8, 7, 3.5, 4, 1.5), 7), rect(3, 7, 13, 15)),
    "visible.png": union(ring(8, 8, 7, 4, 1.5), disc(8, 8, 2)),
    "invisible.png": union(ring(8, 8, 7, 4, 1.5), line(2, 14, 14, 2, 1.5)),
}
for name, shape in icons.items():
    write_png(os.path.join(here, name), shape)

# Window buttons: the same strokes as the main window's title bar, light on the dark title.
window_buttons = {
    "minimize.png": line(3.5, 8.5, 12.5, 8.5, 1.5),
    "close.png": union(line(4, 4, 12, 12, 1.5), line(12, 4, 4, 12, 1.5)),
}
for name, shape in window_buttons.items():
    write_png(os.path.join(here, name), shape, LIGHT)
