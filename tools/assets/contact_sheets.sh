#!/usr/bin/env bash
# Contact sheets of the generated pictures, for looking at them (not shipped).
# usage: contact_sheets.sh <data folder> <sheet folder>
set -euo pipefail
data=$1
sheets=$2
mkdir -p "$sheets"
cd "$data/ui"
mont() { montage -font DejaVu-Sans -pointsize 11 -label '%t' -background '#5C8FCB' -geometry '+8+8' "$@"; }
mont -tile 4x button_*_normal.png button_*_active.png button_*_press.png button_*_ignore.png \
  button_normal.png button_active.png button_press.png button_ignore.png \
  edit_*.png progress_*.png slider_empty_*.png slider_full_*.png PNG32:"$sheets/buttons.png"
mont -tile 12x round_*_normal.png round_*_active.png round_*_press.png round_*_ignore.png \
  icon_off.png bar_*.png arrow_*.png check_*.png slider_thumb_*.png PNG32:"$sheets/small.png"
mont -tile 3x panel_*.png frame_hint.png paper.png pad_*.png roll.png PNG32:"$sheets/panels.png"
mont -tile 1x cursor_*.png miff:- | convert - -filter point -resize 300% PNG32:"$sheets/cursor.png"
