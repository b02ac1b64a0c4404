#!/usr/bin/env python3
"""Draws the editor's raster pictures: six clock faces, the "none" face, and
the event window's person in its normal and alarm look. Plain Python (zlib
PNG writer, 4x supersampling); run it again after changing a drawing."""
import math
import os
import struct
import zlib

SIZE = 128
SS = 4  # supersampling


def write_png(path, pixels, size):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(shapes, size=SIZE):
    """shapes: functions (x, y) -> RGBA or None, in unit coordinates, last on top."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / size
                    y = (py + (sy + 0.5) / SS) / size
                    colour = (0, 0, 0, 0)
                    for shape in shapes:
                        c = shape(x, y)
                        if c is not None:
                            colour = c
                    a = colour[3] / 255.0
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def disc(cx, cy, r, colour):
    return lambda x, y: colour if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else None


def ring(cx, cy, r, w, colour):
    return lambda x, y: colour if abs(math.hypot(x - cx, y - cy) - r) <= w / 2 else None


def segment(x1, y1, x2, y2, w, colour):
    def f(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return colour if math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= w / 2 else None
    return f


def hand(angle_deg, length, w, colour):
    a = math.radians(angle_deg - 90)
    return segment(0.5, 0.5, 0.5 + length * math.cos(a), 0.5 + length * math.sin(a), w, colour)


def ticks(count, inner, outer, w, colour):
    shapes = []
    for i in range(count):
        a = math.radians(i * 360 / count)
        shapes.append(segment(0.5 + inner * math.sin(a), 0.5 - inner * math.cos(a),
                              0.5 + outer * math.sin(a), 0.5 - outer * math.cos(a), w, colour))
    return shapes


FACES = {
    # face colour, rim colour, tick count, hand colour
    "clock1": ((255, 255, 255, 255), (40, 44, 52, 255), 12, (40, 44, 52, 255)),
    "clock2": ((30, 34, 40, 255), (200, 205, 210, 255), 12, (240, 240, 240, 255)),
    "clock3": ((232, 244, 255, 255), (30, 110, 200, 255), 4, (30, 110, 200, 255)),
    "clock4": ((255, 248, 230, 255), (170, 110, 40, 255), 60, (120, 70, 20, 255)),
    "clock5": ((236, 250, 236, 255), (46, 125, 50, 255), 12, (46, 125, 50, 255)),
    "clock6": ((250, 235, 240, 255), (180, 40, 90, 255), 4, (180, 40, 90, 255)),
}


def clock(face, rim, tick_count, hands):
    shapes = [disc(0.5, 0.5, 0.46, face), ring(0.5, 0.5, 0.45, 0.05, rim)]
    shapes += ticks(tick_count, 0.34 if tick_count != 60 else 0.38, 0.40, 0.025, rim)
    shapes += [hand(300, 0.22, 0.05, hands), hand(60, 0.32, 0.035, hands),
               hand(170, 0.36, 0.015, (220, 40, 40, 255)), disc(0.5, 0.5, 0.035, hands)]
    return shapes


def person(body):
    return [disc(0.5, 0.3, 0.16, body),
            lambda x, y: body if (y >= 0.5 and y <= 0.92 and (x - 0.5) ** 2 / 0.09 + (y - 0.92) ** 2 / 0.18 <= 1) else None]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (face, rim, count, hands) in FACES.items():
        write_png(os.path.join(here, "Clock", name + ".png"), render(clock(face, rim, count, hands)), SIZE)
    grey = (150, 155, 160, 255)
    write_png(os.path.join(here, "Clock", "none.png"),
              render([ring(0.5, 0.5, 0.42, 0.04, grey), segment(0.25, 0.75, 0.75, 0.25, 0.04, grey)]), SIZE)
    write_png(os.path.join(here, "event_pic.png"), render(person((60, 170, 90, 255))), SIZE)
    alarm = person((230, 40, 40, 255)) + [segment(0.86, 0.08, 0.86, 0.3, 0.06, (230, 40, 40, 255)),
                                         disc(0.86, 0.38, 0.035, (230, 40, 40, 255))]
    write_png(os.path.join(here, "event_pic_alarm.png"), render(alarm), SIZE)


if __name__ == "__main__":
    main()
