#!/usr/bin/env bash
# Renders the application's SVG icon into a Windows .ico with the sizes Explorer, the task bar
# and the Start menu ask for (librsvg's rsvg-convert draws, ImageMagick packs).
# Usage: make_icon.sh <icon.svg> <out.ico>
set -euo pipefail
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 256 64 48 40 32 24 20 16; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/$size.png"
    pngs+=("$work/$size.png")
done
convert "${pngs[@]}" "$work/icon.ico"
mv "$work/icon.ico" "$ico"
