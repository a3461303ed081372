#!/usr/bin/env bash
# Runs the KORVA engine through the korva host on every example pile, with
# the charts and the spreadsheet tables, and shows the head of each report.
# Everything lands in OUT/piles/<name>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
korva="$BUILD/engine/korva"

for input in "$root"/examples/piles/*.dat; do
  name="$(basename "$input" .dat)"
  args=("$input" --out "$OUT/piles/$name" --plot --csv)
  if [ -f "${input%.dat}.cpt" ]; then
    args+=(--cpt "${input%.dat}.cpt")
  fi
  echo "-- $name"
  "$korva" "${args[@]}"
  echo "-- head of $OUT/piles/$name/$name.korvo"
  head -n 40 "$OUT/piles/$name/$name.korvo"
done
echo "charts and tables: $OUT/piles/*/"
