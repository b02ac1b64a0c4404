#!/usr/bin/env python3
"""Draws the main window's pictures (run from this folder; no dependencies).

MainFrame/close.png: 24 x 24 close cross of the side panels, light grey on
transparent, anti-aliased.
"""
import math
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x + 0.5, y + 0.5)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                  + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def close_cross(x, y):
    d = min(segment_distance(x, y, 7, 7, 17, 17), segment_distance(x, y, 17, 7, 7, 17))
    alpha = max(0.0, min(1.0, 1.75 - d))  # stroke about 2.5 px wide
    return (0xDD, 0xDF, 0xE2, int(round(alpha * 255)))


if __name__ == "__main__":
    write_png("MainFrame/close.png", 24, 24, close_cross)
