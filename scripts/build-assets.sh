#!/usr/bin/env bash
# Regenerates every generated file under data/ from the sources under assets/.
#
#   scripts/build-assets.sh            rebuild into data/
#   scripts/build-assets.sh --out DIR  rebuild into DIR (a scratch data folder)
#   scripts/build-assets.sh --check    rebuild into a scratch folder and compare its
#                                      checksums with the committed data/
#   scripts/build-assets.sh --only ui|anim|sound|music|fonts|art|screens|levels|icon|fx   one step only
#
# The music and sounds are then held to their loudness targets and their loops checked for
# seams (tools/assets/check_audio.py; the figures are in docs/ART.md).
# The tools come from scripts/install-asset-tools.sh. The output is deterministic: the
# same sources give byte-identical files.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/data"
only=""
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --check) check=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# Pillow, mido and numpy are on the system Python; a PATH python may lack them.
py=/usr/bin/python3
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=0

if [ "$check" = 1 ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/data"
  # hand-written files are copied, generated ones are rebuilt over them
  cp -r "$repo/data/." "$scratch/data/"
  "$0" --out "$scratch/data"
  (cd "$repo/data" && find . -type f ! -name .keep -print0 | sort -z | xargs -0 sha256sum) >"$scratch/a.sum"
  (cd "$scratch/data" && find . -type f ! -name .keep -print0 | sort -z | xargs -0 sha256sum) >"$scratch/b.sum"
  if diff "$scratch/a.sum" "$scratch/b.sum"; then
    echo "build-assets: data/ matches a fresh build ($(wc -l <"$scratch/a.sum") files)"
  else
    echo "build-assets: data/ differs from a fresh build (lines above)" >&2
    exit 1
  fi
  exit 0
fi

work="$repo/build-assets"
rm -rf "$work/svg" "$work/anim" "$work/snd" "$work/music"
mkdir -p "$work" "$out"

step() { [ -z "$only" ] || [ "$only" = "$1" ]; }

if step ui; then
  echo "== user-interface kit"
  "$py" "$repo/tools/assets/build_ui.py" "$repo" "$out" "$work"
fi

if step anim; then
  echo "== animation catalogue"
  [ -f "$work/anim/ui.xml" ] || "$py" "$repo/tools/assets/build_ui.py" "$repo" "$out" "$work"
  "$py" "$repo/tools/assets/build_anim.py" "$repo" "$out" "$work"
fi

if step sound; then
  echo "== sound effects and ambient loops"
  "$py" "$repo/tools/assets/build_sound.py" "$repo" "$out" "$work"
fi

if step music; then
  echo "== music"
  "$py" "$repo/tools/assets/build_music.py" "$repo" "$out" "$work"
fi

if step sound || step music; then
  echo "== loudness and loops of the music and sounds"
  "$py" "$repo/tools/assets/check_audio.py" "$out"
fi

if step fx; then
  echo "== effect pictures and particle settings"
  # The settings files come from their text through the game's own writer (tools/fxsettings,
  # built in build/); without it the committed files stay as they are.
  "$py" "$repo/tools/assets/build_fx.py" "$repo" "$out" "${FXSETTINGS:-$repo/build/fxsettings}"
fi

if step fonts; then
  echo "== fonts"
  "$repo/tools/assets/build_fonts.sh" "$repo" "$out" "$work"
fi

if step art; then echo "== characters and scenery"; "$py" "$repo/assets/characters/build.py" "$out" "$work/svg/characters" && "$py" "$repo/assets/scenery/build.py" "$out" "$work/svg/scenery" && { [ -f "$work/anim/ui.xml" ] || "$py" "$repo/tools/assets/build_ui.py" "$repo" "$out" "$work"; } && "$py" "$repo/tools/assets/build_anim.py" "$repo" "$out" "$work" && "$py" "$repo/assets/scenery/mockup.py" "$out" "$work/sheets"; fi

if step screens; then
  echo "== logo, comic pages and menu pictures"
  "$py" "$repo/assets/screens/build.py" "$out" "$work/svg/screens"
  "$py" "$repo/assets/screens/menus.py" "$out" "$work/svg/menus"
fi

if step levels; then
  echo "== levels 2-30, the hint list and the hint pictures"
  "$py" "$repo/assets/levels/levels.py" "$out"
fi

if step icon; then
  echo "== program icon"
  "$py" "$repo/assets/icon/build.py" "$out" "$work/svg/icon"
fi

if [ -z "$only" ]; then
  echo "== contact sheets (build-assets/sheets, not shipped)"
  "$repo/tools/assets/contact_sheets.sh" "$out" "$work/sheets"
fi
