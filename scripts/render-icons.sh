#!/usr/bin/env bash
# Renders the hicolor PNG icons of 22 px and more from the scalable icon (needs
# rsvg-convert from Debian's librsvg2-bin); the 16 and 32 px ones are drawn for
# their size by scripts/draw-small-icons.py. The PNGs are committed, so a build
# needs no SVG renderer; run both after changing the icon.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../desktop/icons" && pwd)
for size in 22 24 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/org.corvane.Corvane.svg" -o "$icons/$size.png"
done
