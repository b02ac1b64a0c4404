#!/usr/bin/env python3
"""Draws the plan editors' tool button pictures (20 x 20) as PNG files,
with the shapes of the Control Panel's generator:

PlanEditor/remove.png: a period bar struck by a cross (remove the selected period).
PlanEditor/remove_all.png: a waste bin (remove every period).
PlanEditor/copy.png: two overlapping pages (copy the day to other days).

Light grey on transparent, for the dark skin.
Run from anywhere: python3 tools/pictures/draw_planeditor_images.py
"""
import os

from draw_controlpanel_pictures import LIGHT, Canvas, rect
from pngfile import picture_folder

HERE = picture_folder("Fleetdeck/resources/Images/PlanEditor")
SIZE = 20


def cross(cx, cy, half, width):
    """An x of two bars crossing at (cx, cy)."""
    def inside(x, y):
        u, v = x - cx, y - cy
        return (abs(u - v) <= width and abs(u + v) <= 2 * half) or (abs(u + v) <= width and abs(u - v) <= 2 * half)
    return inside


def outline(x0, y0, x1, y1, width):
    """The border of a box."""
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        return x < x0 + width or x > x1 - width or y < y0 + width or y > y1 - width
    return inside


def minus(first, second):
    return lambda x, y: first(x, y) and not second(x, y)


def draw(name, shapes):
    canvas = Canvas(SIZE)
    for inside in shapes:
        canvas.fill(inside, LIGHT)
    canvas.save(os.path.join(HERE, name))
    print("wrote", name)


def main():
    os.makedirs(HERE, exist_ok=True)
    draw("remove.png", [minus(rect(2, 4, 18, 9, 1.5), cross(14, 13, 4.5, 2.6)), cross(14, 13, 4, 1.1)])
    draw("remove_all.png", [rect(3, 4, 17, 5.6, 0.6), rect(8, 2, 12, 4.5, 0.6),
                            outline(5, 6.5, 15, 18, 1.4), rect(7.6, 8.5, 8.8, 16), rect(11.2, 8.5, 12.4, 16)])
    draw("copy.png", [minus(outline(2.5, 2.5, 12.5, 13.5, 1.4), rect(6.2, 5.2, 18, 18)), outline(7.5, 6.5, 17.5, 17.5, 1.4)])


if __name__ == "__main__":
    main()
