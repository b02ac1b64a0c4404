#!/usr/bin/env python3
"""Draws the main window's pictures (run from anywhere; no dependencies).

MainFrame/close.png: 24 x 24 close cross of the side panels, light grey on
transparent, anti-aliased.
"""
import math
import os

from pngfile import picture_folder, write_png as write_rows


def write_png(path, width, height, pixel):
    write_rows(path, [[tuple(pixel(x + 0.5, y + 0.5)) for x in range(width)] for y in range(height)])


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def close_cross(x, y):
    d = min(segment_distance(x, y, 7, 7, 17, 17), segment_distance(x, y, 17, 7, 7, 17))
    alpha = max(0.0, min(1.0, 1.75 - d))  # stroke about 2.5 px wide
    return (0xDD, 0xDF, 0xE2, int(round(alpha * 255)))


if __name__ == "__main__":
    os.chdir(picture_folder("Velmora/ui/MainFrame/Images"))
    write_png("MainFrame/close.png", 24, 24, close_cross)
