"""Writes RGBA pictures as PNG files, and samples pictures drawn from
shapes into their rows, for the scripts that draw the program's pictures
(plain Python, no imaging library)."""
import os
import struct
import zlib

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def picture_folder(relative):
    """The folder of the repository where a module keeps its pictures."""
    return os.path.join(REPOSITORY, relative)


def encode_png(rows):
    """rows: a list of rows, each a list of (red, green, blue, alpha) bytes."""
    height = len(rows)
    width = len(rows[0]) if rows else 0
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_png(path, rows):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as out:
        out.write(encode_png(rows))


def sample_shapes(size, colour_at, sub=4):
    """Rows of a picture drawn from shapes: colour_at(x, y) gives (r, g, b) or
    None at a point (coordinates in pixels); each pixel is sampled sub x sub,
    takes the colour most of its samples have and, as its alpha, the share
    of its samples that are inside. size is a side or (width, height)."""
    width, height = (size, size) if isinstance(size, int) else size
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = {}
            for sy in range(sub):
                for sx in range(sub):
                    colour = colour_at(px + (sx + 0.5) / sub, py + (sy + 0.5) / sub)
                    if colour is not None:
                        hits[colour] = hits.get(colour, 0) + 1
            if not hits:
                row.append((0, 0, 0, 0))
                continue
            colour, _ = max(hits.items(), key=lambda item: item[1])
            row.append(colour + (round(255 * sum(hits.values()) / (sub * sub)),))
        rows.append(row)
    return rows
