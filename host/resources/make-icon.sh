#!/usr/bin/env bash
# Draws the program's Windows icon (vantoria.ico, committed beside this
# script) from vantoria.svg at the sizes Explorer and the taskbar ask for.
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 32 48 64 256; do
    rsvg-convert -w "$size" -h "$size" vantoria.svg -o "$work/$size.png"
    images+=("$work/$size.png")
done
convert "${images[@]}" vantoria.ico
