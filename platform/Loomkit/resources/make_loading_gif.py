#!/usr/bin/env python3
"""Draws the toolkit's busy animation Images/Dialog/Loading.gif.

Eight dots on a circle, the bright one running clockwise, on the chase
dialog's background colour. Run it again after changing the look; the GIF
is committed so the build does not need Python.
"""
import math
import struct

SIZE = 48
FRAMES = 12
DELAY_CS = 8  # hundredths of a second per frame
BACKGROUND = (43, 45, 48)
ACCENT = (214, 54, 56)
DOTS = 8
SUPERSAMPLE = 4


def palette():
    colours = []
    for i in range(256):
        t = i / 255.0
        colours.append(tuple(int(round(b + (a - b) * t)) for a, b in zip(ACCENT, BACKGROUND)))
    return colours


def frame_pixels(frame):
    radius_ring = SIZE * 0.34
    centre = SIZE / 2.0
    dots = []
    for d in range(DOTS):
        angle = 2 * math.pi * d / DOTS - math.pi / 2
        age = (frame * DOTS / FRAMES - d) % DOTS
        intensity = max(0.18, 1.0 - age / DOTS)
        radius = 2.2 + 2.4 * intensity
        dots.append((centre + radius_ring * math.cos(angle), centre + radius_ring * math.sin(angle), radius, intensity))
    pixels = bytearray()
    step = 1.0 / SUPERSAMPLE
    for y in range(SIZE):
        for x in range(SIZE):
            value = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = x + (sx + 0.5) * step
                    py = y + (sy + 0.5) * step
                    best = 0.0
                    for cx, cy, r, inten in dots:
                        if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                            best = max(best, inten)
                    value += best
            pixels.append(int(round(255 * value / (SUPERSAMPLE * SUPERSAMPLE))))
    return pixels


def lzw_literal(pixels):
    """8-bit LZW stream that only uses literal codes, clearing before the code width grows."""
    clear, end = 256, 257
    codes = [clear]
    run = 0
    for p in pixels:
        if run == 250:
            codes.append(clear)
            run = 0
        codes.append(p)
        run += 1
    codes.append(end)
    out = bytearray()
    acc = 0
    bits = 0
    for code in codes:
        acc |= code << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return out


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return out


def main():
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0xF7, 0, 0)
    for colour in palette():
        gif += bytes(colour)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in range(FRAMES):
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0, DELAY_CS, 0, 0)
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, SIZE, SIZE, 0)
        gif.append(8)
        gif += sub_blocks(lzw_literal(frame_pixels(frame)))
    gif.append(0x3B)
    with open("Images/Dialog/Loading.gif", "wb") as handle:
        handle.write(gif)


if __name__ == "__main__":
    main()
