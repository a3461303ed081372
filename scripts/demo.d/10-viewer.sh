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
log="$bindir/QuorvexServer/QuorvexServer.log"
cp "$root/examples/logs/QuorvexServer.log" "$log"
echo "example log copied to $log"

app="$bindir/tallyscope"
if [ ! -x "$app" ]; then
  echo "tallyscope is not built; no screenshot"
  exit 0
fi

# The viewer opens on the past week; the example log is from 2022, so move
# it forward by whole weeks to end yesterday afternoon (or the last working
# day before), as if the key server were being watched then.
python3 "$root/scripts/demo.d/redate_log.py" "$log" "$log.new"
mv "$log.new" "$log"

shot="$OUT/tallyscope.png"
# The window as it first opens, whatever this user's own window state.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"
run_and_shoot='
  "$1" & app=$!
  sleep 6
  import -window root -crop 800x600+0+0 +repage "$2"
  kill "$app"
  wait "$app" 2>/dev/null || true
'
if [ -n "${DISPLAY:-}" ]; then
  bash -c "$run_and_shoot" shot "$app" "$shot"
else
  xvfb-run -a -s "-screen 0 1280x860x24" bash -c "$run_and_shoot" shot "$app" "$shot"
fi
echo "screenshot: $shot"
