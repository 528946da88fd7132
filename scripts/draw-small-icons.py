#!/usr/bin/env python3
"""Draws the 16 and 32 px application icons pixel by pixel.

The scalable icon, shrunk to these sizes, blurs: its card is turned, its
plug's prongs and cable are thinner than a pixel. Here each size has shapes of
its own, on whole pixels and without the turn, so the picture card and the plug
stay legible. Writes desktop/icons/16.png and 32.png (run after changing the
icon; scripts/render-icons.sh renders the larger sizes from the SVG).
"""
import os
import struct
import zlib

DARK = (0x40, 0x40, 0x40)
WHITE = (0xff, 0xff, 0xff)
SKY = (0x6f, 0xb3, 0xff)
SUN = (0xff, 0xd2, 0x3f)
GREEN = (0x3c, 0x9d, 0x4e)
BLUE = (0x1f, 0x5f, 0xd6)

SAMPLES = 4  # per pixel and axis: only rounded corners and slopes get partial cover


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result
    return inside


# Each size: its shapes, painted in order.
ICONS = {
    16: [
        (DARK, rounded_rect(0, 0, 16, 16, 3)),
        (WHITE, rounded_rect(1, 2, 12, 12, 1)),
        (SKY, rounded_rect(2, 3, 11, 10, 0)),
        (SUN, rounded_rect(8, 4, 10, 6, 0)),
        (GREEN, polygon([(2, 10), (5, 6), (7, 8), (8, 7), (11, 10)])),
        (WHITE, rounded_rect(8, 9, 15, 15, 1)),
        (BLUE, rounded_rect(9, 10, 14, 14, 0)),
        (WHITE, rounded_rect(10, 7, 11, 9, 0)),
        (WHITE, rounded_rect(12, 7, 13, 9, 0)),
        (WHITE, rounded_rect(11, 14, 12, 16, 0)),
    ],
    32: [
        (DARK, rounded_rect(1, 1, 31, 31, 6)),
        (WHITE, rounded_rect(3, 4, 24, 22, 2)),
        (SKY, rounded_rect(5, 6, 22, 18, 0)),
        (SUN, circle(17, 10, 2.2)),
        (GREEN, polygon([(5, 18), (10, 12), (13, 15), (16, 12.5), (22, 18)])),
        (WHITE, rounded_rect(15, 18, 29, 28, 2)),
        (BLUE, rounded_rect(17, 20, 27, 26, 1)),
        (WHITE, rounded_rect(18, 13, 20, 19, 0.5)),
        (WHITE, rounded_rect(23, 13, 25, 19, 0.5)),
        (WHITE, rounded_rect(20.5, 27, 22.5, 31, 0.5)),
    ],
}


def render(size, shapes):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            colour, alpha = (0, 0, 0), 0.0
            for paint, inside in shapes:
                hits = sum(inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                           for sx in range(SAMPLES) for sy in range(SAMPLES))
                cover = hits / SAMPLES ** 2
                if cover == 0:
                    continue
                # Paint over what is there, by its cover.
                out = cover + alpha * (1 - cover)
                colour = tuple((paint[i] * cover + colour[i] * alpha * (1 - cover)) / out
                               for i in range(3))
                alpha = out
            row.append((*[round(c) for c in colour], round(alpha * 255)))
        pixels.append(row)
    return pixels


def png(pixels):
    size = len(pixels)
    raw = b''.join(b'\0' + bytes(channel for pixel in row for channel in pixel)
                   for row in pixels)

    def chunk(kind, data):
        crc = struct.pack('>I', zlib.crc32(kind + data))
        return struct.pack('>I', len(data)) + kind + data + crc
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def main():
    icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'desktop', 'icons')
    for size, shapes in ICONS.items():
        with open(os.path.join(icons, f'{size}.png'), 'wb') as out:
            out.write(png(render(size, shapes)))


if __name__ == '__main__':
    main()
