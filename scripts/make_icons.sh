#!/usr/bin/env bash
# Renders the program icon's PNG sizes for the hicolor theme from its SVG, into
# data/icons/hicolor/NxN/apps/. Run it after changing the SVG and commit what it writes; the
# build and the install take the committed files. Needs rsvg-convert (Debian librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
id=io.github.corvane.Corvane
svg=$root/data/icons/$id.svg
for size in 16 22 24 32 48 64 128 256; do
  out=$root/data/icons/hicolor/${size}x${size}/apps/$id.png
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width "$size" --height "$size" --format png --output "$out" "$svg"
done
