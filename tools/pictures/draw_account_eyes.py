#!/usr/bin/env python3
"""Draws the two 24x24 eye pictures of the password field (plain PNG writer)."""
import os
import sys

from pngfile import picture_folder, encode_png

SIZE = 24
GREY = (0x9A, 0x9A, 0x9A)


def eye_alpha(x, y, crossed):
    cx, cy = (SIZE - 1) / 2, (SIZE - 1) / 2
    dx, dy = x - cx, y - cy
    # Outline of the eye: two arcs meeting at the corners.
    outline = (dx / 10.0) ** 2 + (dy / 5.5) ** 2
    on_outline = 0.78 <= outline <= 1.0
    on_pupil = dx * dx + dy * dy <= 7.5
    on_stroke = crossed and abs(dx + dy) <= 1.0 and abs(dx) <= 9
    return 255 if (on_outline or on_pupil or on_stroke) else 0


def png(crossed):
    return encode_png([[GREY + (eye_alpha(x, y, crossed),) for x in range(SIZE)] for y in range(SIZE)])


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else picture_folder("Velmora/ui/Account/Images/Login")
    with open(folder + "/visible.png", "wb") as f:
        f.write(png(False))
    with open(folder + "/invisible.png", "wb") as f:
        f.write(png(True))
