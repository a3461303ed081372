#!/usr/bin/env bash
# Draws the zoom-out button icon (a magnifier with a minus sign), 32x32 PNG.
# Run from this directory: ./make_zoomer.sh  -> img/zoomer.png
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 xc:none \
  -stroke '#3a3a3a' -strokewidth 3 -fill '#e8f1fb' -draw 'circle 13,13 13,3' \
  -stroke '#3a3a3a' -strokewidth 5 -draw 'line 20,20 29,29' \
  -stroke '#c0392b' -strokewidth 3 -draw 'line 8,13 18,13' \
  -define png:exclude-chunks=date,time -strip img/zoomer.png
