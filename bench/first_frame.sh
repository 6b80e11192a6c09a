#!/usr/bin/env bash
# The kit preview's first frame against the least a program must do for one (an SDL window,
# an OpenGL 3.3 context, one textured quad: bench/minimal/first_frame_minimal.cpp). Each
# round starts every program once, interleaved, headless, and measures by the wall clock
#   first frame: from just before the program is started to its first frame shown (the
#                line PLAT_FIRST_FRAME_STAMP=1 makes each program print as its first swap
#                returns), and
#   exit:        from the start to the program's exit after that frame (the game's time
#                therefore includes its shut-down, the minimal program has hardly any),
#   after frame: the difference of the two, run by run (mostly the shut-down),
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

timed() { # name, command...: appends "name exit-µs cpu-ms first-frame-µs" (cpu: user + system)
  local name=$1 start end shown
  shift
  start=$(date +%s%N)
  PLAT_FIRST_FRAME_STAMP=1 /usr/bin/time -f "%U %S" -o "$scratch/cpu" "$@" >/dev/null 2>"$scratch/err" || true
  end=$(date +%s%N)
  shown=$(sed -n 's/^first frame shown at \([0-9]*\) ns$/\1/p' "$scratch/err")
  [ -n "$shown" ] || { echo "first_frame: $name printed no first-frame stamp:" >&2; cat "$scratch/err" >&2; exit 1; }
  echo "$name $(((end - start) / 1000)) $(awk '{ printf "%d", ($1 + $2) * 1000 }' "$scratch/cpu") $(((shown - start) / 1000))" >>"$scratch/times"
}

load_at_start=$(cut -d" " -f1-3 /proc/loadavg)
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
  { exit_ms[$1, ++n[$1]] = $2 / 1000; first_ms[$1, n[$1]] = $4 / 1000
    after_ms[$1, n[$1]] = ($2 - $4) / 1000; cpu[$1] += $3
    if (!($1 in seen)) { seen[$1] = 1; order[++names] = $1 } }
  function sorted(name, times, s, i, j, v) {
    for (i = 1; i <= n[name]; ++i) s[i] = times[name, i]
    for (i = 2; i <= n[name]; ++i) { v = s[i]; for (j = i - 1; j > 0 && s[j] > v; --j) s[j + 1] = s[j]; s[j + 1] = v }
  }
  function report(what, name, times, med, s, m) {
    sorted(name, times, s)
    m = n[name]
    med[name] = s[int((m + 1) / 2)]
    printf "%-8s %-11s median %7.1f ms   quartiles %7.1f %7.1f   min %7.1f   max %7.1f\n",
      name, what, med[name], s[int((m + 3) / 4)], s[int((3 * m + 3) / 4)], s[1], s[m]
  }
  function ratios(what, name, times, s, o, m, i, lo, hi, r) {
    # The spread of the ratio: each run of the program against the minimal run of its round.
    m = n[name]
    for (i = 1; i <= m; ++i) r[name, i] = times[name, i] / times["minimal", i]
    sorted(name, r, s)
    printf "%s / minimal, %-11s ratio of medians %.2f   per-round ratios: median %.2f, quartiles %.2f %.2f\n",
      name, what ":", what == "first frame" ? first_med[name] / first_med["minimal"] : exit_med[name] / exit_med["minimal"],
      s[int((m + 1) / 2)], s[int((m + 3) / 4)], s[int((3 * m + 3) / 4)]
  }
  END {
    for (k = 1; k <= names; ++k) {
      report("first frame", order[k], first_ms, first_med)
      report("exit", order[k], exit_ms, exit_med)
      report("after frame", order[k], after_ms, after_med)
      printf "%-8s (%d runs; cpu %.0f ms a run)\n", order[k], n[order[k]], cpu[order[k]] / n[order[k]]
    }
    for (k = 1; k <= names; ++k)
      if (order[k] != "minimal") { ratios("first frame", order[k], first_ms); ratios("exit", order[k], exit_ms) }
    printf "load average: %s at the start, %s at the end\n", load_at_start, load_at_end
  }' load_at_start="$load_at_start" load_at_end="$(cut -d" " -f1-3 /proc/loadavg)" "$scratch/times"
