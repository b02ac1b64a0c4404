"""Writes looping animated GIF files from rows of (r, g, b, a) pixels
(no dependencies). Pixels with alpha below 128 are transparent; the others
take their colour, at most 255 distinct colours over all frames. The LZW
stream restarts its table every 250 codes, so every code is 9 bits wide:
larger than a tuned encoder's, and simple."""
import struct


def _palette(frames):
    colours = []
    for rows in frames:
        for row in rows:
            for r, g, b, a in row:
                if a >= 128 and (r, g, b) not in colours:
                    colours.append((r, g, b))
    if len(colours) > 255:
        raise ValueError("more than 255 colours")
    return [(0, 0, 0)] + colours + [(0, 0, 0)] * (255 - len(colours))


def _lzw(indexes):
    clear, end = 256, 257
    codes = []
    for start in range(0, len(indexes), 250):
        codes.append(clear)
        codes.extend(indexes[start:start + 250])
    codes.append(end)
    data = bytearray()
    buffer = bits = 0
    for code in codes:
        buffer |= code << bits
        bits += 9
        while bits >= 8:
            data.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8
    if bits:
        data.append(buffer & 0xFF)
    blocks = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        blocks.append(len(chunk))
        blocks.extend(chunk)
    blocks.append(0)
    return bytes(blocks)


def write_gif(path, frames, delay_cs):
    """frames: lists of rows of equal size; delay_cs: hundredths of a second per frame."""
    height, width = len(frames[0]), len(frames[0][0])
    palette = _palette(frames)
    lookup = {colour: index for index, colour in enumerate(palette) if index}
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    for colour in palette:
        out += bytes(colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for rows in frames:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x09, delay_cs, 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
        indexes = [lookup[(r, g, b)] if a >= 128 else 0 for row in rows for r, g, b, a in row]
        out.append(8)
        out += _lzw(indexes)
    out.append(0x3B)
    with open(path, "wb") as handle:
        handle.write(out)
