#!/usr/bin/env bash
# Builds the engine sources into KORVA.dll with the i686 MinGW-w64 compiler
# and checks that the DLL exports IKORVA under exactly that name.
# Usage: win32_export.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
cxx=i686-w64-mingw32-g++
objdump=i686-w64-mingw32-objdump
for tool in "$cxx" "$objdump"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool not found (scripts/deps installs it)" >&2
    exit 1
  fi
done
mkdir -p "$work"
"$cxx" -std=c++17 -O1 -Wall -Wextra -DKORVA_BUILDING -shared \
  -static-libgcc -static-libstdc++ -Wl,--kill-at \
  -o "$work/KORVA.dll" "$src"/*.cpp
"$objdump" -p "$work/KORVA.dll" > "$work/exports.txt"
# The export table lists "[Ordinal] Name" pairs after "[Ordinal/Name Pointer] Table".
names=$(sed -n '/Ordinal\/Name Pointer/,/^$/p' "$work/exports.txt" | sed -n 's/^\s*\[ *[0-9]*\] *//p')
echo "exports: $names"
if ! grep -qx 'IKORVA' <<<"$names"; then
  echo "FAIL: KORVA.dll does not export IKORVA undecorated" >&2
  exit 1
fi
if grep -q 'IKORVA@' <<<"$names"; then
  echo "FAIL: decorated IKORVA export present" >&2
  exit 1
fi
# The DLL must stand alone: no MinGW runtime DLLs beside the system ones.
if grep -iE 'DLL Name: *(libstdc|libgcc|libwinpthread)' "$work/exports.txt"; then
  echo "FAIL: KORVA.dll depends on a MinGW runtime DLL" >&2
  exit 1
fi
echo "OK: KORVA.dll exports IKORVA"
