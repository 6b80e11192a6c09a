#!/usr/bin/env bash
# One contact sheet of every screen layout under data/menu/, each drawn by the game itself
# through its layout preview, for a reviewer who wants to see all screens at once.
#
#   scripts/screens-sheet.sh [sheet.png]     (default build-assets/sheets/screens.png)
#
# Needs the built game (build/tinsel-trails) and ImageMagick (scripts/install-asset-tools.sh).
# The previews run with a player-data folder of their own, removed afterwards.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
sheet=${1:-$repo/build-assets/sheets/screens.png}
game="$repo/build/tinsel-trails"
[ -x "$game" ] || { echo "screens-sheet: build the game first ($game)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$(dirname "$sheet")"
cd "$repo"
shots=()
for layout in main options players playerName map interface statistics dialog game hint hint31 loading room \
  comics kit; do
  [ -f "data/menu/$layout.ini" ] || continue
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --layout-preview "data/menu/$layout.ini" \
    --frames 10 --screenshot "9:$scratch/$layout.png" --player-data "$scratch/player" >/dev/null
  shots+=("$scratch/$layout.png")
done
montage -font DejaVu-Sans -pointsize 14 -label '%t' -background '#5C8FCB' -geometry '512x384+8+8' -tile 4x \
  "${shots[@]}" PNG32:"$sheet"
echo "screens-sheet: $sheet (${#shots[@]} screens)"
