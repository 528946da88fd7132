#!/usr/bin/env python3
"""Draws the sample image groups in samples/ (simple shapes, no dependencies)."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def button(colour):
    def pixel(x, y):
        w, h, r = 96, 32, 10
        cx = min(max(x, r), w - 1 - r)
        cy = min(max(y, r), h - 1 - r)
        inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        stripe = 12 <= y <= 19 and 20 <= x <= 76 and (x // 4) % 2 == 0
        if not inside:
            return (0, 0, 0, 0)
        return (255, 255, 255, 255) if stripe else colour + (255,)
    return png(96, 32, pixel)


def arrow(angle, colour):
    def pixel(x, y):
        u, v = x - 24, y - 24
        c, s = math.cos(angle), math.sin(angle)
        a, b = u * c + v * s, -u * s + v * c
        shaft = -16 <= a <= 4 and abs(b) <= 4
        head = 4 <= a <= 18 and abs(b) <= (18 - a)
        return colour + (255,) if shaft or head else (0, 0, 0, 0)
    return png(48, 48, pixel)


def badge(colour, points):
    def pixel(x, y):
        u, v = x - 32, y - 32
        r = math.hypot(u, v)
        t = math.atan2(v, u)
        edge = 26 + 4 * math.cos(points * t)
        if r > edge:
            return (0, 0, 0, 0)
        return (255, 255, 255, 255) if r < 12 else colour + (255,)
    return png(64, 64, pixel)


def main(root):
    images = {
        "Buy Now Buttons/buy-now-green.png": button((46, 160, 67)),
        "Buy Now Buttons/buy-now-red.png": button((207, 46, 46)),
        "Arrows/arrow-left.png": arrow(math.pi, (34, 113, 177)),
        "Arrows/arrow-right.png": arrow(0, (34, 113, 177)),
        "Arrows/arrow_up.png": arrow(-math.pi / 2, (34, 113, 177)),
        "Badges/best-seller.png": badge((219, 166, 23), 12),
        "Badges/new-badge.png": badge((140, 60, 200), 8),
    }
    for name, data in images.items():
        path = Path(root) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "samples")
