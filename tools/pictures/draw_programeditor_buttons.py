#!/usr/bin/env python3
"""Draws the 24 x 24 row buttons of the program editor's play-item list
and window list (the schedule editor's pictures of the same paths are the
same files): Clear_small.png, MoveUp.png, MoveDown.png, Top.png, Bottom.png,
Delete.png (a waste bin), Visible.png and Invisible.png (an open and a
struck-out eye), Locked.png and Unlocked.png (a closed and an open padlock),
light grey on transparent, into Canvasmith/properties/Images/ProgramEditor;
and the editor header's settings button, a pencil over a line: Edit.png
(light grey) and Edit_hover.png (white), into
Canvasmith/resources/Images/ProgramEditor; and the program area's tool
buttons, each in light grey and, with "_dis", in the disabled grey, into
Canvasmith/resources/Images/ProgramEditor/Toolbar: the three drawing tools
(TextWindow, a letter T; EmptyWindow, a window frame; ButtonWindow, a
button with a pointer), the six alignments (AlignLeft, AlignCenter,
AlignRight, AlignTop, AlignMiddle, AlignBottom: a guide line and two bars)
and the two zooms (ActualSize, "1:1"; FitWindow, four corners); and the
page tabs' buttons: AddPage (a plus) and PageMenu (three lines of a list
over a small down arrow)."""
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


def ring(cx, cy, r, width):
    return lambda x, y: clamp(width / 2 + 0.5 - abs(math.hypot(x - cx, y - cy) - r))


def disc(cx, cy, r):
    return lambda x, y: clamp(r + 0.5 - math.hypot(x - cx, y - cy))


def arc(cx, cy, r, width, y_max):
    """The part of a ring above y_max (an eyelid or a shackle)."""
    shape = ring(cx, cy, r, width)
    return lambda x, y: shape(x, y) if y <= y_max else 0.0


def box(x0, y0, x1, y1):
    return lambda x, y: clamp(min(x - x0, x1 - x, y - y0, y1 - y) + 0.5)


def flipped(shape):
    return lambda x, y: shape(x, SIZE - y)


UP = chevron(9, 14)
BIN = union(line(6, 7.5, 18, 7.5, 2.0), line(10, 5, 14, 5, 2.0),  # lid and handle
            line(8, 10, 8.8, 18.5, 2.0), line(16, 10, 15.2, 18.5, 2.0), line(8.8, 18.5, 15.2, 18.5, 2.0),
            line(11, 11, 11, 16, 1.5), line(13, 11, 13, 16, 1.5))
TOP = union(chevron(10, 15), line(7, 6.5, 17, 6.5, 2.0))
EYE = union(arc(12, 19, 10, 1.6, 12), flipped(arc(12, 19, 10, 1.6, 12)), disc(12, 12, 2.6))
SHACKLE = arc(12, 10, 4, 2.0, 10)
PICTURES = {
    "Visible.png": EYE,
    "Invisible.png": union(EYE, line(5, 19, 19, 5, 2.0)),
    "Locked.png": union(box(6, 11, 18, 19), SHACKLE, line(8, 10, 8, 11, 2.0), line(16, 10, 16, 11, 2.0)),
    "Unlocked.png": union(box(6, 11, 18, 19), lambda x, y: SHACKLE(x, y + 3), line(16, 7, 16, 11, 2.0)),
    "MoveUp.png": UP,
    "MoveDown.png": flipped(UP),
    "Top.png": TOP,
    "Bottom.png": flipped(TOP),
    "Delete.png": BIN,
    "Clear_small.png": union(line(8, 8, 16, 16, 2.0), line(16, 8, 8, 16, 2.0)),
}


def triangle(a, b, c, samples=4):
    """Coverage of a triangle, sampled samples x samples times per pixel."""
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d = (side(a, b, x, y), side(b, c, x, y), side(c, a, x, y))
        return all(v >= 0 for v in d) or all(v <= 0 for v in d)

    def f(x, y):
        step = 1.0 / samples
        hits = sum(inside(x - 0.5 + (i + 0.5) * step, y - 0.5 + (j + 0.5) * step)
                   for i in range(samples) for j in range(samples))
        return hits / (samples * samples)
    return f


# A pencil pointing to the lower left: tip, body, a gap, the cap; a line under it.
def cut(shape, gap):
    return lambda x, y: min(shape(x, y), 1.0 - gap(x, y))


PENCIL = union(triangle((4.5, 19.5), (5.6, 14.6), (9.4, 18.4)),
               cut(line(8.2, 15.8, 17.8, 6.2, 4.6), line(13.9, 5.5, 18.5, 10.1, 1.2)),
               line(12, 19.5, 20, 19.5, 1.5))
FRAME_PICTURES = {
    "Edit.png": (LIGHT, PENCIL),
    "Edit_hover.png": ((255, 255, 255), PENCIL),
}


DISABLED = (105, 108, 113)


def bars(guide, first, second):
    """An alignment: a guide line and two bars, as horizontal spans (left, right) at y 8.5 and 15.5."""
    return union(guide, line(first[0], 8.5, first[1], 8.5, 3.0), line(second[0], 15.5, second[1], 15.5, 3.0))


def transposed(shape):
    return lambda x, y: shape(y, x)


ALIGN_LEFT = bars(line(4.5, 4, 4.5, 20, 1.5), (6, 18), (6, 13))
ALIGN_CENTER = bars(line(12, 4, 12, 20, 1.5), (6, 18), (8.5, 15.5))
ALIGN_RIGHT = bars(line(19.5, 4, 19.5, 20, 1.5), (6, 18), (11, 18))
POINTER = triangle((13, 12), (13, 21), (19.5, 17.5))
TOOL_PICTURES = {
    "TextWindow": union(line(6, 6, 18, 6, 2.2), line(12, 6, 12, 19, 2.2)),
    "EmptyWindow": union(cut(box(4, 5, 20, 19), box(5.6, 6.6, 18.4, 17.4)), line(4, 9, 20, 9, 1.5)),
    "ButtonWindow": union(cut(box(3.5, 6, 20.5, 15), box(5, 7.5, 19, 13.5)), POINTER),
    "AlignLeft": ALIGN_LEFT,
    "AlignCenter": ALIGN_CENTER,
    "AlignRight": ALIGN_RIGHT,
    "AlignTop": transposed(ALIGN_LEFT),
    "AlignMiddle": transposed(ALIGN_CENTER),
    "AlignBottom": transposed(ALIGN_RIGHT),
    "ActualSize": union(line(6, 7, 6, 17, 2.0), line(4.5, 8.5, 6, 7, 1.5), disc(12, 9.5, 1.3), disc(12, 14.5, 1.3),
                        line(18, 7, 18, 17, 2.0), line(16.5, 8.5, 18, 7, 1.5)),
    "FitWindow": union(line(4.5, 4.5, 9.5, 4.5, 1.8), line(4.5, 4.5, 4.5, 9.5, 1.8),
                       line(19.5, 4.5, 14.5, 4.5, 1.8), line(19.5, 4.5, 19.5, 9.5, 1.8),
                       line(4.5, 19.5, 9.5, 19.5, 1.8), line(4.5, 19.5, 4.5, 14.5, 1.8),
                       line(19.5, 19.5, 14.5, 19.5, 1.8), line(19.5, 19.5, 19.5, 14.5, 1.8),
                       box(9, 9, 15, 15)),
    "AddPage": union(line(12, 5, 12, 19, 2.2), line(5, 12, 19, 12, 2.2)),
    "PageMenu": union(line(5, 6.5, 19, 6.5, 2.0), line(5, 11, 19, 11, 2.0), line(5, 15.5, 12, 15.5, 2.0),
                      triangle((14, 14.5), (20, 14.5), (17, 18.5))),
}


def write_pictures(folder, pictures):
    for name, (colour, alpha) in pictures.items():
        rows = [[colour + (int(255 * alpha(x + 0.5, y + 0.5)),) for x in range(SIZE)] for y in range(SIZE)]
        write_rows(os.path.join(folder, name), rows)


def main():
    write_pictures(picture_folder(os.path.join("Canvasmith", "properties", "Images", "ProgramEditor")),
                   {name: (LIGHT, alpha) for name, alpha in PICTURES.items()})
    write_pictures(picture_folder(os.path.join("Canvasmith", "resources", "Images", "ProgramEditor")),
                   FRAME_PICTURES)
    toolbar = {}
    for name, alpha in TOOL_PICTURES.items():
        toolbar[name + ".png"] = (LIGHT, alpha)
        toolbar[name + "_dis.png"] = (DISABLED, alpha)
    write_pictures(picture_folder(os.path.join("Canvasmith", "resources", "Images", "ProgramEditor", "Toolbar")),
                   toolbar)


if __name__ == "__main__":
    main()
