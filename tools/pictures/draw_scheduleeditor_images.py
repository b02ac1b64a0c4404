#!/usr/bin/env python3
"""Draws the schedule editor's button pictures (16 pixels) as PNG files,
with the shapes of the Control Panel's generator.

Run from anywhere: python3 tools/pictures/draw_scheduleeditor_images.py
"""
import os

from draw_controlpanel_pictures import Canvas, GREY, LIGHT, circle, rect
from pngfile import picture_folder

HERE = picture_folder("Timeweave/resources/Images/ScheduleEditor/Button")


def cross(cx, cy, half, width):
    """An x of two bars crossing at (cx, cy)."""
    def inside(x, y):
        u, v = x - cx, y - cy
        return (abs(u - v) <= width and abs(u + v) <= 2 * half) or (abs(u + v) <= width and abs(u - v) <= 2 * half)
    return inside


def triangle(x0, y0, x1, y1):
    """A play triangle pointing right inside the box."""
    def inside(x, y):
        if not (x0 <= x <= x1):
            return False
        half = (y1 - y0) / 2 * (1 - (x - x0) / (x1 - x0))
        mid = (y0 + y1) / 2
        return mid - half <= y <= mid + half
    return inside


def draw(name, shapes):
    canvas = Canvas(16)
    for inside, colour in shapes:
        canvas.fill(inside, colour)
    canvas.save(os.path.join(HERE, name))
    print("wrote", name)


def main():
    os.makedirs(HERE, exist_ok=True)
    draw("Add.png", [(rect(7, 2, 9, 14, 0.8), LIGHT), (rect(2, 7, 14, 9, 0.8), LIGHT)])
    draw("Delete.png", [(rect(3, 4, 13, 5.5, 0.5), LIGHT), (rect(6, 2, 10, 4, 0.5), LIGHT),
                        (rect(4.5, 6, 11.5, 14, 1), LIGHT), (rect(6.5, 7.5, 7.5, 12.5), GREY),
                        (rect(8.5, 7.5, 9.5, 12.5), GREY)])
    draw("disPlay.png", [(circle(8, 8, 7), GREY), (triangle(6, 4.5, 12, 11.5), rgba_dark())])
    draw("ic_labelClose.png", [(cross(8, 8, 4.5, 0.9), LIGHT)])


def rgba_dark():
    return (0x2B, 0x2D, 0x30, 255)


if __name__ == "__main__":
    main()
