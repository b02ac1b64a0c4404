#!/usr/bin/env python3
"""Draws the tool buttons of the IP-camera channel page (run from anywhere;
no dependencies).

DeviceManage/Add.png, Delete.png, upArrow.png, downArrow.png: 24 x 24
light grey symbols (a plus, a minus, an arrow up, an arrow down) on
transparent; their "_dis" twins are the same shapes in the dim grey of a
disabled button. Anti-aliased, in the colours of the dark skin.
"""
import os

from draw_devicemanage_images import GREY, bar, write_png
from pngfile import picture_folder

DIM = (0x5C, 0x60, 0x66)


def plus(colour):
    def at(x, y):
        if bar(x, y, 12, 5, 12, 19, 2.4) or bar(x, y, 5, 12, 19, 12, 2.4):
            return colour
        return None
    return at


def minus(colour):
    def at(x, y):
        return colour if bar(x, y, 5, 12, 19, 12, 2.4) else None
    return at


def arrow(colour, up):
    """A shaft with two head strokes; up or down."""
    tip, tail = (5, 19) if up else (19, 5)
    head = 11 if up else 13

    def at(x, y):
        if bar(x, y, 12, tip, 12, tail, 2.2):
            return colour
        if bar(x, y, 12, tip, 6.5, head, 2.2) or bar(x, y, 12, tip, 17.5, head, 2.2):
            return colour
        return None
    return at


if __name__ == "__main__":
    os.makedirs(picture_folder("Fleetdeck/resources/Images/DeviceManage"), exist_ok=True)
    os.chdir(picture_folder("Fleetdeck/resources/Images/DeviceManage"))
    shapes = {"Add": plus, "Delete": minus,
              "upArrow": lambda colour: arrow(colour, True), "downArrow": lambda colour: arrow(colour, False)}
    for name, shape in shapes.items():
        write_png(name + ".png", 24, shape(GREY))
        write_png(name + "_dis.png", 24, shape(DIM))
