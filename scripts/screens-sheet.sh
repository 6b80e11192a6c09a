#!/usr/bin/env bash
# One contact sheet of every screen layout under data/menu/, each drawn by the game itself
# through its layout preview, for a reviewer who wants to see all screens at once.
#
#   scripts/screens-sheet.sh [sheet.png]     (default build-assets/sheets/screens.png)
#
# Needs the built game (build/tinsel-trails) and ImageMagick (scripts/install-asset-tools.sh).
# The previews run with a player-data folder of their own, removed afterwards.
set -euo pipefail
source "$(dirname "$0")/lib/contact-sheet.sh"

sheet=${1:-$sheet_repo/build-assets/sheets/screens.png}

sheet_begin screens-sheet
for layout in main options players playerName map interface statistics dialog game hint hint31 loading room \
  comics kit; do
  [ -f "data/menu/$layout.ini" ] || continue
  sheet_shot "$layout" 10 --layout-preview "data/menu/$layout.ini"
done
sheet_finish 4 "$sheet" screens
