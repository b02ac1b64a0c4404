#!/usr/bin/env python3
"""Draws the Control Panel's pictures (tab icon, home buttons) as PNG
files. Plain Python: shapes are sampled 4 x 4 per pixel for smooth
edges.

Run from anywhere: python3 tools/pictures/draw_controlpanel_pictures.py
"""
import os

from pngfile import picture_folder, write_png

HERE = picture_folder("Velmora/ui/ControlPanel/Images")
SUB = 4  # samples per pixel along each axis


def rgba(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, inside, colour):
        """Blends colour over every pixel by the share of its samples for
        which inside(x, y) holds (coordinates in pixels)."""
        n = self.size
        for py in range(n):
            for px in range(n):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB):
                            hits += 1
                if hits:
                    self._blend(px, py, colour, hits / (SUB * SUB))

    def _blend(self, x, y, colour, cover):
        r, g, b, a = colour
        a = a / 255.0 * cover
        dr, dg, db, da = self.pixels[y][x]
        da /= 255.0
        out = a + da * (1 - a)
        if out <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out
        self.pixels[y][x] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(out * 255))

    def save(self, path):
        write_png(path, self.pixels)


# Shapes: each returns inside(x, y).
def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def frame(x0, y0, x1, y1, width, radius=0.0):
    outer = rect(x0, y0, x1, y1, radius)
    inner = rect(x0 + width, y0 + width, x1 - width, y1 - width, max(radius - width, 0))
    return lambda x, y: outer(x, y) and not inner(x, y)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def draw(path, size, shapes):
    canvas = Canvas(size)
    for inside, colour in shapes:
        canvas.fill(inside, colour)
    canvas.save(path)
    print("wrote", os.path.relpath(path, HERE))


RED = rgba("F5252C")
LIGHT = rgba("E6E6E6")
GREY = rgba("B3B3B3")


def home_pictures():
    # Tab icon: four tiles of a control panel.
    tiles = [(rect(3 + 14 * (i % 2), 3 + 14 * (i // 2), 15 + 14 * (i % 2), 15 + 14 * (i // 2), 2.5),
              RED if i == 0 else LIGHT) for i in range(4)]
    draw(os.path.join(HERE, "ControlPanel.png"), 32, tiles)

    # Home buttons (80 pixels; the button's text sits under them).
    draw(os.path.join(HERE, "CreateProgram.png"), 80, [
        (frame(8, 12, 72, 56, 4, 5), LIGHT),
        (rect(32, 56, 48, 64), LIGHT),
        (rect(22, 63, 58, 68, 2), LIGHT),
        (circle(58, 56, 16), RED),
        (rect(56, 47, 60, 65, 1), LIGHT),
        (rect(49, 54, 67, 58, 1), LIGHT),
    ])
    days = [(rect(18 + 12 * (i % 4), 34 + 11 * (i // 4), 26 + 12 * (i % 4), 41 + 11 * (i // 4), 1.5),
             RED if i == 5 else LIGHT) for i in range(12)]
    draw(os.path.join(HERE, "CreateSchedule.png"), 80, [
        (frame(10, 14, 70, 72, 4, 5), LIGHT),
        (rect(10, 14, 70, 27, 5), LIGHT),
        (rect(22, 8, 27, 20, 2), RED),
        (rect(53, 8, 58, 20, 2), RED),
    ] + days)
    draw(os.path.join(HERE, "InsertText.png"), 80, [
        (frame(8, 10, 72, 70, 4, 5), LIGHT),
        (rect(20, 20, 48, 26, 1.5), RED),
        (rect(31, 20, 37, 50, 1.5), RED),
        (rect(20, 56, 60, 60, 1.5), GREY),
        (rect(20, 62, 48, 66, 1.5), GREY),
        (rect(52, 30, 60, 34, 1.5), GREY),
        (rect(44, 40, 60, 44, 1.5), GREY),
    ])


if __name__ == "__main__":
    home_pictures()
