#!/usr/bin/env bash
# One contact sheet of every screen layout under data/menu/, each drawn by the game itself
# through its layout preview, then of the screens in their states as a player reaches them
# (pop-ups open, questions asked, stars earned), for a reviewer who wants to see all at once.
#
#   scripts/screens-sheet.sh [--lang CODE] [sheet.png]
#                             (default build-assets/sheets/screens.png, or screens-CODE.png)
#
# --lang CODE draws every screen in the language of data/lang/CODE.ini (the game takes it
# from the locale, as on a first start).
#
# Needs the built game (build/tinsel-trails) and ImageMagick (scripts/install-asset-tools.sh).
# The previews run with a player-data folder of their own, removed afterwards.
set -euo pipefail
source "$(dirname "$0")/lib/contact-sheet.sh"

lang=""
if [ "${1:-}" = "--lang" ]; then
  lang=$2
  shift 2
  [ -f "$sheet_repo/data/lang/$lang.ini" ] || { echo "screens-sheet: no data/lang/$lang.ini" >&2; exit 2; }
  sheet_env=("LC_ALL=$lang")
fi
sheet=${1:-$sheet_repo/build-assets/sheets/screens${lang:+-$lang}.png}

sheet_begin screens-sheet
# The comic pages come as the player meets them (below): a preview would lay both pages' words
# over each other.
for layout in main options players playerName map packs interface statistics dialog game hint hint31 loading \
  room kit; do
  [ -f "data/menu/$layout.ini" ] || continue
  sheet_shot "$layout" 10 --layout-preview "data/menu/$layout.ini"
done

# The screens as a player meets them, each state reached by a script of clicks and keys: a new
# player's first level opens with the comic page; then a player "Holly" who has reached level
# 8 with some stars and one level's secrets all found.
state() { # NAME FRAMES SCRIPT [ARG...]: the last frame of a run with the input script
  local name=$1 frames=$2 script=$3
  shift 3
  printf '%b' "$script" >"$sheet_scratch/$name.input"
  sheet_shot "$name" "$frames" --frame-ms 25 --seed 3 --input "$sheet_scratch/$name.input" "$@"
}
past_logo='5 click left 500 400\n'
state comic_cue 260 "${past_logo}150 move 512 272\n155 click left 512 272\n190 move 808 40\n195 click left 808 40\n"
mkdir -p "$sheet_scratch/player"
printf '[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n' >"$sheet_scratch/player/profgame.ini"
printf '[Holly]\r\nmain_name=Holly\r\nHolly_version=0\r\nHolly_level=8\r\nHolly_levelMax=8\r\n%s' \
  'Holly_stars_level1=3\r\nHolly_stars_level2=2\r\nHolly_stars_level3=1\r\nHolly_secretsFound1=1\r\n' \
  >"$sheet_scratch/player/profile.ini"
state menu_holly 150 "$past_logo"
state options_open 190 "${past_logo}150 move 512 518\n155 click left 512 518\n"
state players_open 190 "${past_logo}150 move 512 354\n155 click left 512 354\n"
state name_entry 215 "${past_logo}150 move 512 354\n155 click left 512 354\n175 move 512 356\n180 click left 512 356\n"
state quit_question 190 "${past_logo}150 move 512 600\n155 click left 512 600\n"
state map_stars 190 "${past_logo}150 move 512 272\n155 click left 512 272\n"
state packs_open 230 "${past_logo}150 move 512 272\n155 click left 512 272\n190 move 890 725\n195 click left 890 725\n"
state room_shadows 190 "${past_logo}150 move 512 436\n155 click left 512 436\n"
state hint_first 100 "" --level 3
state game_menu_open 140 "100 click left 512 700\n120 move 892 36\n122 click left 892 36\n130 move 600 320\n" --level 3
state restart_question 160 "100 click left 512 700\n120 move 892 36\n122 click left 892 36\n130 move 600 320\n135 click left 600 320\n" --level 3
state restarted 200 "100 click left 512 700\n120 move 892 36\n122 click left 892 36\n130 move 600 320\n135 click left 600 320\n150 move 392 490\n152 click left 392 490\n" --level 3
state comic_final 680 "100 click left 512 700\n120 text win\n600 move 738 696\n605 click left 738 696\n" --level 30
state results_stars 560 "100 click left 512 700\n120 text win\n" --level 3
# The level editor: its start page from the map's "Editor", then level 1 open with the settings
# panel shown and a palette item pointed at.
state editor_start 230 "${past_logo}150 move 512 272\n155 click left 512 272\n190 move 670 712\n195 click left 670 712\n"
state editor_panel 40 "10 move 614 24\n12 click left 614 24\n20 move 152 80\n" --edit 1
sheet_finish 4 "$sheet" screens
