"""Writes a PNG with every row unfiltered and zlib's strongest compression.

The game decodes these faster than filtered ones (no per-row filter to undo, and the
pictures are mostly flat colour and transparent runs, which compress well as they stand).
No time or text chunk: the same pixels always give the same bytes.
"""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def save(img, path):
    """img: a Pillow picture in RGBA, RGB or L."""
    colour_type = {"RGBA": 6, "RGB": 2, "L": 0}[img.mode]
    w, h = img.size
    raw = img.tobytes()
    stride = len(raw) // h if h else 0
    rows = b"".join(b"\0" + raw[y * stride:(y + 1) * stride] for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)))
        f.write(_chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(_chunk(b"IEND", b""))
