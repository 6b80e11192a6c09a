#!/usr/bin/env bash
# The kit preview's first frame against the least a program must do for one (an SDL window,
# an OpenGL 3.3 context, one textured quad: bench/minimal/first_frame_minimal.cpp). Each
# round starts both, interleaved, headless, and times the wall clock from start to exit
# after the first frame; the game's time therefore includes its shut-down as well.
#
#   bench/first_frame.sh [BUILD FOLDER] [ROUNDS]      (defaults: build, 20)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
rounds=${2:-20}
game=$build/tinsel-trails
minimal=$build/bench/first_frame_minimal
for exe in "$game" "$minimal"; do
  [ -x "$exe" ] || { echo "first_frame: $exe is not built" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# A game folder of its own: the shipped data, and a window name no other run on the machine
# has (a second copy under one name would only raise the first and exit at once).
mkdir "$scratch/game"
ln -s "$repo/data" "$scratch/game/data"
sed "s/^name=.*/name=First frame $$/" "$repo/game.ini" >"$scratch/game/game.ini"
run_game() { (cd "$scratch/game" && "$game" --layout-preview data/menu/kit.ini --player-data "$scratch/player" "$@"); }

# One run that must really draw the kit: its first frame is saved and checked.
run_game --frames 1 --screenshot "0:$scratch/first.png" >"$scratch/check.log" 2>&1 || true
if [ ! -s "$scratch/first.png" ] || grep -q "file not found" "$scratch/check.log"; then
  echo "first_frame: the kit preview did not draw its first frame:" >&2
  cat "$scratch/check.log" >&2
  exit 1
fi

elapsed_ms() { # runs "$@", prints its wall-clock time in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

for ((i = 0; i < rounds; ++i)); do
  rm -rf "$scratch/player" # fresh player data each round
  echo "game $(elapsed_ms run_game --frames 1)" >>"$scratch/times"
  echo "minimal $(elapsed_ms "$minimal")" >>"$scratch/times"
done

awk -v rounds="$rounds" '
  { t[$1, ++n[$1]] = $2 / 1000 }
  function sorted(name, k, i, j, v) {
    for (i = 1; i <= n[name]; ++i) s[i] = t[name, i]
    for (i = 2; i <= n[name]; ++i) { v = s[i]; for (j = i - 1; j > 0 && s[j] > v; --j) s[j + 1] = s[j]; s[j + 1] = v }
  }
  function report(name) {
    sorted(name)
    med[name] = s[int((n[name] + 1) / 2)]
    printf "%-8s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)\n", name, med[name], s[1], s[n[name]], n[name]
  }
  END {
    report("game"); report("minimal")
    printf "ratio of medians: %.2f\n", med["game"] / med["minimal"]
  }' "$scratch/times"
