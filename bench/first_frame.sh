#!/usr/bin/env bash
# The kit preview's first frame against the least a program must do for one (an SDL window,
# an OpenGL 3.3 context, one textured quad: bench/minimal/first_frame_minimal.cpp). Each
# round starts every program once, interleaved, headless, and times the wall clock from
# start to exit after the first frame (the game's time therefore includes its shut-down),
# and the processor time each used (user plus system), which a busy machine disturbs less.
#
#   bench/first_frame.sh [-n ROUNDS] [BUILD FOLDER...]     (defaults: 20 rounds, build)
#
# Several build folders (of this or another checkout) are timed side by side, each game with
# the data of its own source tree; the minimal program comes from the first build folder.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=20
if [ "${1:-}" = -n ]; then rounds=$2; shift 2; fi
[ $# -gt 0 ] || set -- "$repo/build"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

games=()
for b in "$@"; do
  build=$(cd "$b" && pwd)
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  [ -x "$build/tinsel-trails" ] || { echo "first_frame: $build/tinsel-trails is not built" >&2; exit 1; }
  # A game folder of its own: the build's data, and a window name no other run on the
  # machine has (a second copy under one name would only raise the first and exit at once).
  folder=$scratch/game${#games[@]}
  mkdir "$folder"
  ln -s "$source/data" "$folder/data"
  sed "s/^name=.*/name=First frame $$ ${#games[@]}/" "$source/game.ini" >"$folder/game.ini"
  echo "$build/tinsel-trails" >"$folder/exe"
  games+=("$folder")
done
minimal=$(cd "$1" && pwd)/bench/first_frame_minimal
[ -x "$minimal" ] || minimal=$repo/build/bench/first_frame_minimal
[ -x "$minimal" ] || { echo "first_frame: first_frame_minimal is not built" >&2; exit 1; }

run_game() { # folder, options...
  local folder=$1
  shift
  (cd "$folder" && "$(cat exe)" --layout-preview data/menu/kit.ini --player-data "$scratch/player" "$@")
}

# One run of each game that must really draw the kit: its first frame is saved and checked.
for folder in "${games[@]}"; do
  rm -rf "$scratch/player"
  run_game "$folder" --frames 1 --screenshot "0:$folder/first.png" >"$folder/check.log" 2>&1 || true
  if [ ! -s "$folder/first.png" ] || grep -q "file not found" "$folder/check.log"; then
    echo "first_frame: $(cat "$folder/exe") did not draw the kit's first frame:" >&2
    cat "$folder/check.log" >&2
    exit 1
  fi
done

timed() { # name, command...: appends "name wall-µs cpu-ms" (cpu: user + system)
  local name=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S" -o "$scratch/cpu" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$name $(((end - start) / 1000)) $(awk '{ printf "%d", ($1 + $2) * 1000 }' "$scratch/cpu")" >>"$scratch/times"
}

for ((i = 0; i < rounds; ++i)); do
  for g in "${!games[@]}"; do
    rm -rf "$scratch/player" # fresh player data every run
    (cd "${games[$g]}" && timed "game$g" "$(cat exe)" --layout-preview data/menu/kit.ini \
      --player-data "$scratch/player" --frames 1)
  done
  timed minimal "$minimal"
done

for g in "${!games[@]}"; do echo "game$g: $(cat "${games[$g]}/exe")"; done
awk '
  { t[$1, ++n[$1]] = $2 / 1000; cpu[$1] += $3; if (!($1 in seen)) { seen[$1] = 1; order[++names] = $1 } }
  function report(name, i, j, v, s) {
    for (i = 1; i <= n[name]; ++i) s[i] = t[name, i]
    for (i = 2; i <= n[name]; ++i) { v = s[i]; for (j = i - 1; j > 0 && s[j] > v; --j) s[j + 1] = s[j]; s[j + 1] = v }
    med[name] = s[int((n[name] + 1) / 2)]
    printf "%-8s median %7.1f ms   quartiles %7.1f %7.1f   min %7.1f   max %7.1f   (%d runs; cpu %.0f ms a run)\n",
      name, med[name], s[int((n[name] + 3) / 4)], s[int((3 * n[name] + 3) / 4)], s[1], s[n[name]], n[name],
      cpu[name] / n[name]
  }
  END {
    for (k = 1; k <= names; ++k) report(order[k])
    for (k = 1; k <= names; ++k)
      if (order[k] != "minimal") printf "%s / minimal, ratio of medians: %.2f\n", order[k], med[order[k]] / med["minimal"]
  }' "$scratch/times"
