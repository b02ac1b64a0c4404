#!/usr/bin/env python3
"""Draws the Control Panel's pictures (tab icon, home buttons) and the
program cards' operation buttons as PNG files. Plain Python: shapes are
sampled 4 x 4 per pixel for smooth edges.

Run from anywhere: python3 draw_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CARDS = os.path.join(HERE, "..", "..", "ProgramCards", "Images")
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
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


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


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def line(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def star(cx, cy, outer, inner, spikes=5):
    points = []
    for k in range(spikes * 2):
        r = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / spikes
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


def draw(path, size, shapes):
    canvas = Canvas(size)
    for inside, colour in shapes:
        canvas.fill(inside, colour)
    canvas.save(path)
    print("wrote", os.path.relpath(path, HERE))


RED = rgba("F5252C")
LIGHT = rgba("E6E6E6")
GREY = rgba("B3B3B3")
DARK = rgba("3D4045")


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


def card_pictures():
    draw(os.path.join(CARDS, "Edit.png"), 24, [
        (line(6, 18, 17, 7, 4.5), LIGHT),
        (polygon([(3.5, 20.5), (4.5, 15.5), (8.5, 19.5)]), LIGHT),
        (line(17.5, 6.5, 19, 5, 4.5), RED),
    ])
    draw(os.path.join(CARDS, "Preview.png"), 24, [
        (lambda x, y: ((x - 12) / 10.5) ** 2 + ((y - 12) / 6.5) ** 2 <= 1
         and not ((x - 12) / 8.5) ** 2 + ((y - 12) / 4.7) ** 2 <= 1, LIGHT),
        (circle(12, 12, 3.6), RED),
    ])
    draw(os.path.join(CARDS, "Cut-in.png"), 24, [
        (frame(3, 11, 21, 21, 2, 2), LIGHT),
        (rect(10.5, 2, 13.5, 10), RED),
        (polygon([(7, 8.5), (17, 8.5), (12, 15)]), RED),
    ])
    draw(os.path.join(CARDS, "Release.png"), 24, [
        (polygon([(2.5, 11.5), (21.5, 3), (15.5, 21), (11.5, 13.5)]), LIGHT),
        (line(11.5, 13.5, 21, 3.5, 1.8), DARK),
        (polygon([(11.5, 13.5), (10.5, 19.5), (13.5, 16.5)]), RED),
    ])
    draw(os.path.join(CARDS, "SetDefault.png"), 24, [
        (star(12, 12.8, 10.5, 4.5), LIGHT),
        (star(12, 12.8, 5.2, 2.2), RED),
    ])


if __name__ == "__main__":
    home_pictures()
    card_pictures()
