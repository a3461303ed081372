#!/usr/bin/env bash
# Checks that each program links the Qt it was built with and no other:
#   qtlibraries.sh MAJOR PROGRAM...
# Two Qt major versions in one process do not work, and a build that picks
# up the other one's libraries links or runs against the wrong Qt.
set -euo pipefail
major="$1"
shift
status=0
for program in "$@"; do
  libraries="$(ldd "$program" | awk '{ print $1 }' | grep '^libQt' || true)"
  if ! grep -q "^libQt${major}Core\.so" <<<"$libraries"; then
    echo "$program: does not link libQt${major}Core" >&2
    status=1
  fi
  other="$(grep -v "^libQt${major}[A-Z]" <<<"$libraries" || true)"
  if [ -n "$other" ]; then
    echo "$program: links Qt libraries of another version:" $other >&2
    status=1
  fi
  echo "$program:" $libraries
done
exit "$status"
