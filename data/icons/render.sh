#!/usr/bin/env bash
# Renders the PNG icons from koravel.svg (needs rsvg-convert, Debian's librsvg2-bin). The PNGs
# are kept in the sources so that building needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$here/koravel.svg" -o "$here/${size}x${size}/koravel.png"
done
