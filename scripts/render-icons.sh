#!/usr/bin/env bash
# Renders the hicolor PNG icons from the scalable icon (needs rsvg-convert from
# Debian's librsvg2-bin). The PNGs are committed, so a build needs no SVG renderer;
# run this after changing the SVG.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../desktop/icons" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/org.corvane.Corvane.svg" -o "$icons/$size.png"
done
