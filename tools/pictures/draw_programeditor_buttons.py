#!/usr/bin/env python3
"""Draws the 24 x 24 row buttons of the program editor's play-item list
(the schedule editor's pictures of the same paths are the same files):
Clear_small.png, MoveUp.png, MoveDown.png, Top.png and Bottom.png, and the
broadcast playlists' Delete.png (a waste bin), light
grey on transparent, into Canvasmith/properties/Images/ProgramEditor."""
import math
import os

from pngfile import picture_folder, write_png as write_rows

SIZE = 24
LIGHT = (200, 204, 209)


def clamp(v):
    return max(0.0, min(1.0, v))


def line(x0, y0, x1, y1, width):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
        return clamp(width / 2 + 0.5 - math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)))
    return f


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def chevron(y_tip, y_wings, width=2.0):
    return union(line(7, y_wings, 12, y_tip, width), line(17, y_wings, 12, y_tip, width))


def flipped(shape):
    return lambda x, y: shape(x, SIZE - y)


UP = chevron(9, 14)
BIN = union(line(6, 7.5, 18, 7.5, 2.0), line(10, 5, 14, 5, 2.0),  # lid and handle
            line(8, 10, 8.8, 18.5, 2.0), line(16, 10, 15.2, 18.5, 2.0), line(8.8, 18.5, 15.2, 18.5, 2.0),
            line(11, 11, 11, 16, 1.5), line(13, 11, 13, 16, 1.5))
TOP = union(chevron(10, 15), line(7, 6.5, 17, 6.5, 2.0))
PICTURES = {
    "MoveUp.png": UP,
    "MoveDown.png": flipped(UP),
    "Top.png": TOP,
    "Bottom.png": flipped(TOP),
    "Delete.png": BIN,
    "Clear_small.png": union(line(8, 8, 16, 16, 2.0), line(16, 8, 8, 16, 2.0)),
}


def main():
    folder = picture_folder(os.path.join("Canvasmith", "properties", "Images", "ProgramEditor"))
    for name, alpha in PICTURES.items():
        rows = [[LIGHT + (int(255 * alpha(x + 0.5, y + 0.5)),) for x in range(SIZE)] for y in range(SIZE)]
        write_rows(os.path.join(folder, name), rows)


if __name__ == "__main__":
    main()
