#!/usr/bin/env bash
# How many times faster than real time the full-speed mode plays a level of the shipped data
# with Game_NoGameOver set in a copy of data/test.ini (elves that meet bounce off each other
# instead of ending the level, so the crowd grows with the waves): both hints clicked away,
# 400 steps of 25 ms per frame for 100 frames (1,000 s of play; -s sets the steps of a frame,
# the frames follow), headless and undrawn. Level
# 1 holds five elves at most; level 30 ends its 1,000 s with about 45. Each round starts every
# game on every level once, interleaved, and times the wall clock and the processor time
# (user + system, all threads); then the same run of one frame, the start-up and loading,
# which the figures leave out:
#
#   times real time = 1000 s / (wall time of the whole run - median start-up)
#
# On a loaded machine the processor time is the steadier figure.
#
#   bench/full_speed.sh [-n ROUNDS] [-l "LEVEL..."] [-s STEPS] [GAME...]
#       (defaults: 5 rounds, level 1, 400 steps, build/tinsel-trails)
#
# Several executables (of this or another checkout) are timed side by side on this tree's
# data; each later one's median is also given as a ratio to the first one's, and the ratio of
# its speed to the first one's within each round, with the median and range over the rounds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
levels=1
steps=400
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    -l) levels=$2; shift 2 ;;
    -s) steps=$2; shift 2 ;;
    *) break ;;
  esac
done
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

frames=$((40000 / steps))
run() { # game number, level, frames, what: notes the wall clock and processor time in seconds
  rm -rf "$scratch/players"
  (cd "$scratch/game" && PLAT_GPU=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLAT_MSGBOX=stderr \
    /usr/bin/time -o "$scratch/time" -f '%e %U %S' "${games[$1]}" --level "$2" --seed 1 \
    --steps-per-frame "$steps" --frames "$3" --player-data "$scratch/players" \
    --input "$scratch/input" >/dev/null 2>"$scratch/err") ||
    { echo "full_speed: ${games[$1]} failed:" >&2; cat "$scratch/err" >&2; exit 1; }
  echo "$1 $2 $4 $(awk '{print $1, $2 + $3}' "$scratch/time")" >>"$scratch/times"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  for level in $levels; do
    for k in "${!games[@]}"; do
      run "$k" "$level" "$frames" whole
      run "$k" "$level" 1 start
    done
  done
done
for level in $levels; do
  echo "level $level"
  declare -A anchor anchorStart
  pick0() { awk -v l="$level" -v w="$1" -v c="$2" '$1 == 0 && $2 == l && $3 == w {print $c}' "$scratch/times"; }
  for k in "${!games[@]}"; do
    pick() { # what, column: 4 wall clock, 5 processor time
      awk -v k="$k" -v l="$level" -v w="$1" -v c="$2" '$1 == k && $2 == l && $3 == w {print $c}' "$scratch/times"
    }
    echo "  ${games[$k]}"
    for c in 4 5; do
      whole=$(pick whole $c | sort -n)
      start=$(pick start $c | sort -n)
      startMedian=$(echo "$start" | median)
      speeds=$(for w in $whole; do echo "1000 / ($w - $startMedian)" | bc -l; done | sort -n)
      speedMedian=$(echo "$speeds" | median)
      what=$([ $c = 4 ] && echo "wall clock" || echo "processor time")
      echo "    $what, whole run (s): $(echo $whole | xargs printf '%.2f '), start-up: $(echo $start | xargs printf '%.2f ')"
      printf '      times real time: median %.0f, range %.0f - %.0f' "$speedMedian" \
        "$(echo "$speeds" | head -1)" "$(echo "$speeds" | tail -1)"
      if [ $k = 0 ]; then
        anchor[$c]=$speedMedian
        echo
      else
        # Round by round: this game's whole run against the first game's of the same round.
        ratios=$(paste <(pick whole $c) <(pick0 whole $c) |
          awk -v s="$startMedian" -v s0="${anchorStart[$c]}" '{print ($2 - s0) / ($1 - s)}' | sort -n)
        printf ', %.2f times the first game (round by round: median %.2f, range %.2f - %.2f)\n' \
          "$(echo "$speedMedian / ${anchor[$c]}" | bc -l)" "$(echo "$ratios" | median)" \
          "$(echo "$ratios" | head -1)" "$(echo "$ratios" | tail -1)"
      fi
      [ $k != 0 ] || anchorStart[$c]=$startMedian
    done
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
