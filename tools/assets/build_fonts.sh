#!/usr/bin/env bash
# Bakes the fonts listed in assets/fonts/fonts.txt into <out>/fonts/ with tools/fontbake.
# usage: build_fonts.sh <repo> <out data folder> <work folder>
#
# fontbake is a program of this repository (tools/fontbake). It is looked for in $FONTBAKE,
# then in the usual build folders, then on PATH. Without it this step leaves the committed
# fonts as they are and says so.
set -euo pipefail
repo=$1
out=$2

fontbake=${FONTBAKE:-}
if [ -z "$fontbake" ]; then
  for c in "$repo/build/fontbake" "$repo/build/tools/fontbake/fontbake" "$repo"/build*/fontbake; do
    if [ -x "$c" ]; then fontbake=$c; break; fi
  done
fi
if [ -z "$fontbake" ]; then fontbake=$(command -v fontbake || true); fi
if [ -z "$fontbake" ] || [ ! -x "$fontbake" ]; then
  echo "build_fonts: fontbake not found (build it with cmake, or set FONTBAKE=path);" \
       "the committed fonts under data/fonts/ are kept" >&2
  exit 0
fi

mkdir -p "$out/fonts"
grep -v '^[[:space:]]*\(#\|$\)' "$repo/assets/fonts/fonts.txt" | while read -r name files size bands; do
  args=()
  IFS=, read -r -a faces <<< "$files" # the font, then its fallbacks
  for file in "${faces[@]}"; do
    if [ ! -f "$file" ]; then
      echo "build_fonts: $file is missing (scripts/install-asset-tools.sh installs it)" >&2
      exit 1
    fi
  done
  file=${faces[0]}
  for extra in "${faces[@]:1}"; do args+=(--fallback "$extra"); done
  for b in $bands; do args+=(--band "$b"); done
  set -- $bands
  if [ $# -eq 1 ]; then args+=(--width 1024); fi
  "$fontbake" --font "$file" --size "$size" --out "$out/fonts/$name.png" "${args[@]}" >/dev/null
done
