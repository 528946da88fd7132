#!/usr/bin/env python3
"""Writes a synthetic image library: GROUPS folders of IMAGES PNG files each.

Kinds: noise (the default) are 32 pixels wide and 1 to 8 KB, about one in
twenty-five higher than a preview; 8px are 8 x 8 pixels padded to 1 to 4 KB
with a private chunk, so that none needs a preview; grey are 5600 x 5600 grey
images of a few hundred KB, which decode to 30 MB each and cannot be decoded
scaled. The same seed, shape and kind always give the same names and the same
bytes, so figures from different runs and machines describe the same work.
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
TINY_SIDE = 8
TINY_MAX_BYTES = 4096
GREY_SIDE = 5600
RGB, GREY = 2, 0  # PNG colour types
OVERHEAD = 60  # signature, IHDR, the chunk frames and IEND


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, colour, rows, padding=b""):
    """rows: the filtered scan lines, each led by its filter byte."""
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    # An ancillary, private chunk ("npAd") that readers skip: it gives a tiny
    # image the file size of a real one.
    extra = chunk(b"npAd", padding) if padding else b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 1)) + extra + chunk(b"IEND", b""))


def rgb_rows(width, height, pixels):
    stride = width * 3
    return b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))


def noise_image(rng):
    target = rng.randint(MIN_BYTES, MAX_BYTES)
    height = max(1, (target - OVERHEAD) // (WIDTH * 3 + 1))
    # Noise does not compress, so the file size follows from the pixel count.
    return png(WIDTH, height, RGB, rgb_rows(WIDTH, height, rng.randbytes(WIDTH * height * 3)))


def tiny_image(rng):
    target = rng.randint(MIN_BYTES, TINY_MAX_BYTES)
    pixels = rng.randbytes(TINY_SIDE * TINY_SIDE * 3)
    padding = rng.randbytes(max(1, target - OVERHEAD - 12 - len(pixels)))
    return png(TINY_SIDE, TINY_SIDE, RGB, rgb_rows(TINY_SIDE, TINY_SIDE, pixels), padding)


def grey_image(rng):
    # Diagonal bands, shifted per image: each row is the one above moved by a
    # pixel, which deflate packs into a few hundred KB.
    shift = rng.randrange(256)
    band = bytes(range(256)) * (GREY_SIDE // 256 + 2)
    rows = b"".join(b"\x00" + band[(y + shift) % 256:(y + shift) % 256 + GREY_SIDE]
                    for y in range(GREY_SIDE))
    return png(GREY_SIDE, GREY_SIDE, GREY, rows)


IMAGES = {"noise": noise_image, "8px": tiny_image, "grey": grey_image}


def group_name(rng, index):
    return f"{rng.choice(THEMES)} - Set {index:03d}"


def image_name(rng, index):
    return (f"{rng.choice(ADJECTIVES)}-{rng.choice(NOUNS)} {rng.choice(COLOURS)} "
            f"{index:05d}.png")


def write_group(target, shape, kind, index, images, seed):
    # One generator per group keeps the output the same whatever the number of workers.
    rng = random.Random(f"{seed}:{shape}:{index}")
    folder = target / group_name(rng, index)
    folder.mkdir(exist_ok=True)
    total = 0
    for i in range(images):
        data = IMAGES[kind](rng)
        (folder / image_name(rng, i)).write_bytes(data)
        total += len(data)
    return total


def write_library(target, groups, images, seed, kind="noise"):
    target.mkdir(parents=True, exist_ok=True)
    # The noise library's shape keeps its first name, so that its bytes stay those of earlier runs.
    shape = f"{groups}x{images}" + ("" if kind == "noise" else f"-{kind}")
    with ProcessPoolExecutor(max_workers=min(groups, os.cpu_count() or 1)) as pool:
        jobs = [pool.submit(write_group, target, shape, kind, g, images, seed)
                for g in range(groups)]
        return sum(job.result() for job in jobs)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("target", type=Path, help="folder that receives the group folders")
    parser.add_argument("groups", type=int)
    parser.add_argument("images", type=int, help="images in each group")
    parser.add_argument("--seed", default="corvane")
    parser.add_argument("--kind", choices=sorted(IMAGES), default="noise")
    args = parser.parse_args()
    total = write_library(args.target, args.groups, args.images, args.seed, args.kind)
    print(f"{args.groups * args.images} images, {total} bytes in {args.target}")


if __name__ == "__main__":
    main()
