#!/usr/bin/env bash
# Runs the usage report on the example key server log: weekly peaks, session
# hours and clients per key, as text on the console and as CSV in OUT.
# Env: BUILD (build directory), OUT (output directory).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
: "${BUILD:?BUILD must name the build directory}"
: "${OUT:?OUT must name the output directory}"

report="$(find "$BUILD/viewer" -maxdepth 2 -type f -name tallyreport -perm -u+x | head -n 1)"
if [ -z "$report" ]; then
  echo "tallyreport is not built; no usage report"
  exit 0
fi
log="$root/examples/logs/QuorvexServer.log"
mkdir -p "$OUT"
"$report" "$log" --by week --format text | tee "$OUT/usage-report.txt"
"$report" "$log" --by day --format csv >"$OUT/usage-report.csv"
echo "usage report: $OUT/usage-report.txt, $OUT/usage-report.csv"
