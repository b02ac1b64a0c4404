#!/usr/bin/env python3
"""Draws the program browser's pictures (small flat icons) as PNG files.

Run from anywhere: python3 tools/pictures/draw_programbrowser_images.py
"""
import math
import os

from pngfile import picture_folder, write_png


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def dot(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, colour)
            self.dot(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, colour)
            self.dot(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 2
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            for dx in range(width):
                for dy in range(width):
                    self.dot(int(round(x)) + dx, int(round(y)) + dy, colour)

    def triangle(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                if inside(points, x + 0.5, y + 0.5):
                    self.dot(x, y, colour)

    def circle(self, cx, cy, r, colour, fill=False):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if (fill and d <= r) or (not fill and abs(d - r) <= 0.6):
                    self.dot(x, y, colour)

    def save(self, path):
        write_png(path, self.pixels)


def inside(points, x, y):
    (ax, ay), (bx, by), (cx, cy) = points
    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)
    s1, s2, s3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


GREY = (0xB8, 0xBC, 0xC4, 255)
DIM = (0x5A, 0x5E, 0x66, 255)
RED = (0xE0, 0x3C, 0x3C, 255)


def operation_icons():
    edit = Canvas(16)
    edit.line(3, 12, 11, 4, GREY, 2)
    edit.triangle([(2, 14), (2, 11), (5, 14)], GREY)
    edit.save("MainFrame/Edit.png")

    preview = Canvas(16)
    preview.circle(8, 8, 5.5, GREY)
    preview.circle(8, 8, 2.2, GREY, fill=True)
    preview.save("MainFrame/Preview.png")

    cutin = Canvas(16)
    cutin.frame(1, 3, 10, 12, GREY)
    cutin.line(6, 8, 14, 8, GREY, 1)
    cutin.triangle([(11, 5), (15, 8), (11, 11)], GREY)
    cutin.save("MainFrame/Cut-in.png")

    release = Canvas(16)
    release.triangle([(2, 8), (14, 2), (9, 14)], GREY)
    release.save("MainFrame/Release.png")

    default = Canvas(16)
    default.triangle([(8, 1), (3, 14), (13, 14)], GREY)
    default.triangle([(1, 6), (15, 6), (8, 11)], GREY)
    default.save("MainFrame/SetDefault.png")


def page_buttons():
    for suffix, colour in (("", GREY), ("_dis", DIM)):
        home = Canvas(24)
        home.rect(6, 6, 7, 17, colour)
        home.triangle([(18, 6), (9, 12), (18, 18)], colour)
        home.save("Common/Page_home%s.png" % suffix)

        prev = Canvas(24)
        prev.triangle([(15, 6), (8, 12), (15, 18)], colour)
        prev.save("Common/Page_prev%s.png" % suffix)

        nxt = Canvas(24)
        nxt.triangle([(9, 6), (16, 12), (9, 18)], colour)
        nxt.save("Common/Page_next%s.png" % suffix)

        end = Canvas(24)
        end.triangle([(6, 6), (15, 12), (6, 18)], colour)
        end.rect(16, 6, 17, 17, colour)
        end.save("Common/Page_end%s.png" % suffix)


def mode_and_filter_icons():
    cards = Canvas(24)  # shown in list mode: switches to the cards
    for x0 in (4, 13):
        for y0 in (4, 13):
            cards.rect(x0, y0, x0 + 6, y0 + 6, GREY)
    cards.save("Common/view nor.png")

    rows = Canvas(24)  # shown in card mode: switches to the table
    for y0 in (5, 11, 17):
        rows.rect(4, y0, 5, y0 + 1, GREY)
        rows.rect(8, y0, 19, y0 + 1, GREY)
    rows.save("Common/list nor.png")

    landscape = Canvas(16)
    landscape.frame(1, 4, 14, 11, RED)
    landscape.save("ProgramEditor/filterWidget/horizion_sel.png")

    vertical = Canvas(16)
    vertical.frame(4, 1, 11, 14, RED)
    vertical.save("ProgramEditor/filterWidget/vertical_sel.png")


if __name__ == "__main__":
    os.chdir(picture_folder("Velmora/ui/ProgramBrowser/Images"))
    operation_icons()
    page_buttons()
    mode_and_filter_icons()
