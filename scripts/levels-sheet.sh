#!/usr/bin/env bash
# One contact sheet of the thirty levels, each drawn by the game itself through its level
# preview (objects at their places, as a level opens), for a reviewer who wants to see the
# whole curve of levels at once. With --bounds the obstacles' bounds are drawn over them.
#
#   scripts/levels-sheet.sh [--bounds] [sheet.png]   (default build-assets/sheets/levels.png)
#
# Needs the built game (build/tinsel-trails) and ImageMagick (scripts/install-asset-tools.sh).
# The previews run with a player-data folder of their own, removed afterwards.
set -euo pipefail
source "$(dirname "$0")/lib/contact-sheet.sh"

bounds=()
if [ "${1:-}" = "--bounds" ]; then bounds=(--bounds); shift; fi
sheet=${1:-$sheet_repo/build-assets/sheets/levels.png}

sheet_begin levels-sheet
for level in $(seq 1 30); do
  sheet_shot "level$level" 4 --level-preview "$level" "${bounds[@]}"
done
sheet_finish 5 "$sheet" levels
