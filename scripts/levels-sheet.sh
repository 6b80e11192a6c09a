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

repo=$(cd "$(dirname "$0")/.." && pwd)
bounds=()
if [ "${1:-}" = "--bounds" ]; then bounds=(--bounds); shift; fi
sheet=${1:-$repo/build-assets/sheets/levels.png}
game="$repo/build/tinsel-trails"
[ -x "$game" ] || { echo "levels-sheet: build the game first ($game)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$(dirname "$sheet")"
cd "$repo"
shots=()
for level in $(seq 1 30); do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --level-preview "$level" "${bounds[@]}" \
    --frames 4 --screenshot "3:$scratch/level$level.png" --player-data "$scratch/player" >/dev/null
  shots+=("$scratch/level$level.png")
done
montage -font DejaVu-Sans -pointsize 14 -label '%t' -background '#5C8FCB' -geometry '512x384+8+8' -tile 5x \
  "${shots[@]}" PNG32:"$sheet"
echo "levels-sheet: $sheet (${#shots[@]} levels)"
