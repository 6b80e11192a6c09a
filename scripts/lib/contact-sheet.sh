# Sourced by the contact-sheet scripts (levels-sheet.sh, screens-sheet.sh): the built game
# draws one picture per preview, headless, with a player-data folder of its own that is
# removed afterwards, and ImageMagick's montage lays the pictures out as one sheet.
#
#   sheet_begin TOOL                  check the game is built, make the scratch folder
#   sheet_shot NAME FRAMES ARG...     run the game FRAMES frames with ARG... (a preview
#                                     option) and keep the last frame's picture as NAME
#   sheet_finish COLUMNS SHEET WHAT   write the sheet, COLUMNS pictures a row; WHAT names them
sheet_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sheet_game="$sheet_repo/build/tinsel-trails"
sheet_shots=()
sheet_env=() # NAME=VALUE settings of the game's environment (a sheet's language, say)

sheet_begin() {
  sheet_tool=$1
  [ -x "$sheet_game" ] || { echo "$sheet_tool: build the game first ($sheet_game)" >&2; exit 1; }
  sheet_caller=$(pwd)
  sheet_scratch=$(mktemp -d)
  trap 'rm -rf "$sheet_scratch"' EXIT
  cd "$sheet_repo" # the previews read data/ from here
}

sheet_shot() {
  local name=$1 frames=$2
  shift 2
  env "${sheet_env[@]}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$sheet_game" "$@" --frames "$frames" \
    --screenshot "$((frames - 1)):$sheet_scratch/$name.png" --player-data "$sheet_scratch/player" >/dev/null
  sheet_shots+=("$sheet_scratch/$name.png")
}

sheet_finish() {
  local columns=$1 sheet=$2 what=$3
  case "$sheet" in /*) ;; *) sheet="$sheet_caller/$sheet" ;; esac
  mkdir -p "$(dirname "$sheet")"
  montage -font DejaVu-Sans -pointsize 14 -label '%t' -background '#5C8FCB' -geometry '512x384+8+8' \
    -tile "${columns}x" "${sheet_shots[@]}" PNG32:"$sheet"
  echo "$sheet_tool: $sheet (${#sheet_shots[@]} $what)"
}
