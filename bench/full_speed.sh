#!/usr/bin/env bash
# How many times faster than real time the full-speed mode plays the busy level: level 1 of
# the shipped data with Game_NoGameOver set in a copy of data/test.ini (elves that meet
# bounce off each other instead of ending the level), both hints clicked away, 400 steps of
# 25 ms per frame for 100 frames (1,000 s of play), headless and undrawn. Each round starts
# every game once, interleaved, and times the wall clock; then the same run of one frame,
# the start-up and loading, which the figure leaves out:
#
#   times real time = 1000 s / (wall time of the whole run - median start-up)
#
#   bench/full_speed.sh [-n ROUNDS] [GAME...]     (defaults: 5 rounds, build/tinsel-trails)
#
# Several executables (of this or another checkout) are timed side by side on this tree's
# data.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
if [ "${1:-}" = -n ]; then rounds=$2; shift 2; fi
[ $# -gt 0 ] || set -- "$repo/build/tinsel-trails"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/game" "$scratch/game/data"
for f in "$repo"/data/*; do
  [ "$(basename "$f")" = test.ini ] || ln -s "$f" "$scratch/game/data/"
done
sed 's/^Game_NoGameOver=.*/Game_NoGameOver=1/' "$repo/data/test.ini" >"$scratch/game/data/test.ini"
cp "$repo/game.ini" "$scratch/game/"
printf '3 click left 512 384\n6 click left 512 384\n' >"$scratch/input"

games=()
for g in "$@"; do
  [ -x "$g" ] || { echo "full_speed: $g is not an executable" >&2; exit 1; }
  games+=("$(cd "$(dirname "$g")" && pwd)/$(basename "$g")")
done

run() { # number, game, frames, what: notes the wall clock in seconds
  rm -rf "$scratch/players"
  local start end
  start=$(date +%s.%N)
  (cd "$scratch/game" && PLAT_GPU=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLAT_MSGBOX=stderr \
    "$2" --level 1 --seed 1 --steps-per-frame 400 --frames "$3" --player-data "$scratch/players" \
    --input "$scratch/input" >/dev/null 2>"$scratch/err") ||
    { echo "full_speed: $2 failed:" >&2; cat "$scratch/err" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$1 $4 $(echo "$end - $start" | bc)" >>"$scratch/times"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  for k in "${!games[@]}"; do
    run "$k" "${games[$k]}" 100 whole
    run "$k" "${games[$k]}" 1 start
  done
done
for k in "${!games[@]}"; do
  whole=$(awk -v k=$k '$1 == k && $2 == "whole" {print $3}' "$scratch/times" | sort -n)
  start=$(awk -v k=$k '$1 == k && $2 == "start" {print $3}' "$scratch/times" | sort -n)
  median=$(echo "$start" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
  echo "${games[$k]}"
  echo "  whole run (s):  $(echo $whole | xargs printf '%.2f ')"
  echo "  start-up (s):   $(echo $start | xargs printf '%.2f ')"
  echo "  times real time: $(for w in $whole; do echo "1000 / ($w - $median)" | bc -l; done | sort -rn |
    xargs printf '%.0f ')"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
