#!/usr/bin/env bash
# Renders the hicolor PNG icons of 22 px and more from the scalable icon (needs
# rsvg-convert from Debian's librsvg2-bin); the 16 and 32 px ones are drawn for
# their size by scripts/draw-small-icons.py. The PNGs are committed, so a build
# needs no SVG renderer; run both after changing the icon. This one writes the
# Windows .ico from the PNGs too.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../desktop/icons" && pwd)
for size in 22 24 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/org.corvane.Corvane.svg" -o "$icons/$size.png"
done
# The Windows icon: the PNGs of the sizes Windows asks for, stored as they are
# (Windows Vista and later read PNG-compressed icon images).
python3 - "$icons" <<'PY'
import struct, sys
icons = sys.argv[1]
images = [(size, open(f"{icons}/{size}.png", "rb").read()) for size in (16, 24, 32, 48, 64, 128, 256)]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
directory, data = b"", b""
for size, png in images:
    directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset + len(data))
    data += png
open(f"{icons}/org.corvane.Corvane.ico", "wb").write(header + directory + data)
PY
