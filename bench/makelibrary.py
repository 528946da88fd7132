#!/usr/bin/env python3
"""Writes a synthetic image library: GROUPS folders of IMAGES small PNG files each.

The same seed and shape always give the same names and the same bytes, so figures
from different runs and machines describe the same work.
"""
import argparse
import os
import random
import struct
import zlib
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

ADJECTIVES = ["shiny", "Bold", "retro", "Soft", "neon", "flat", "Glossy", "tiny", "big", "Dark"]
NOUNS = ["arrow", "Badge", "button", "star", "Banner", "icon", "ribbon", "Seal", "tag", "frame"]
COLOURS = ["red", "Blue", "green", "gold", "Silver", "black", "white", "teal"]
THEMES = ["Buy Now", "Social", "Arrows", "Sale Badges", "Ribbons", "Seals", "Frames", "Icons"]

# Sizes of the files as image packs have them: small buttons and badges.
MIN_BYTES = 1024
MAX_BYTES = 8192
WIDTH = 32


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = width * 3
    rows = b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    # Noise does not compress, so the file size follows from the pixel count.
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def image(rng):
    overhead = 60
    target = rng.randint(MIN_BYTES, MAX_BYTES)
    height = max(1, (target - overhead) // (WIDTH * 3 + 1))
    return png(WIDTH, height, rng.randbytes(WIDTH * height * 3))


def group_name(rng, index):
    return f"{rng.choice(THEMES)} - Set {index:03d}"


def image_name(rng, index):
    return (f"{rng.choice(ADJECTIVES)}-{rng.choice(NOUNS)} {rng.choice(COLOURS)} "
            f"{index:05d}.png")


def write_group(target, shape, index, images, seed):
    # One generator per group keeps the output the same whatever the number of workers.
    rng = random.Random(f"{seed}:{shape}:{index}")
    folder = target / group_name(rng, index)
    folder.mkdir(exist_ok=True)
    total = 0
    for i in range(images):
        data = image(rng)
        (folder / image_name(rng, i)).write_bytes(data)
        total += len(data)
    return total


def write_library(target, groups, images, seed):
    target.mkdir(parents=True, exist_ok=True)
    shape = f"{groups}x{images}"
    with ProcessPoolExecutor(max_workers=min(groups, os.cpu_count() or 1)) as pool:
        jobs = [pool.submit(write_group, target, shape, g, images, seed) for g in range(groups)]
        return sum(job.result() for job in jobs)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("target", type=Path, help="folder that receives the group folders")
    parser.add_argument("groups", type=int)
    parser.add_argument("images", type=int, help="images in each group")
    parser.add_argument("--seed", default="corvane")
    args = parser.parse_args()
    total = write_library(args.target, args.groups, args.images, args.seed)
    print(f"{args.groups * args.images} images, {total} bytes in {args.target}")


if __name__ == "__main__":
    main()
