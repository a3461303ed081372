#!/usr/bin/env bash
# Puts the example key server log where tallyscope looks first (beside the
# program) and, once the program is built, takes a screenshot of it.
# Env: BUILD (build directory), OUT (output directory).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
: "${BUILD:?BUILD must name the build directory}"
: "${OUT:?OUT must name the output directory}"

bindir="$BUILD/viewer"
mkdir -p "$bindir/QuorvexServer" "$OUT"
cp "$root/examples/logs/QuorvexServer.log" "$bindir/QuorvexServer/QuorvexServer.log"
echo "example log copied to $bindir/QuorvexServer/QuorvexServer.log"

app="$bindir/tallyscope"
if [ ! -x "$app" ]; then
  echo "tallyscope is not built; no screenshot"
  exit 0
fi

shot="$OUT/tallyscope.png"
xvfb-run -a -s "-screen 0 1280x860x24" bash -c '
  "$1" & app=$!
  sleep 6
  import -window root "$2"
  kill "$app"
  wait "$app" 2>/dev/null || true
' shot "$app" "$shot"
echo "screenshot: $shot"
