#!/usr/bin/env bash
# The frames that hitch on a level of the shipped data played at its normal speed, drawn
# with the real OpenGL driver (headless, offscreen): one 25 ms step a frame for 1,000 frames
# (25 s of play; -f sets the frames), the hint clicked away (presses at frames 60 and 100:
# the first comes while the hint still opens). Each frame's main thread
# processor time comes from PLAT_FRAME_TIMES (the wall clock is noted beside it; on a loaded
# machine the processor time is the steadier figure). Each round starts every game once,
# interleaved; per game it prints, over the rounds, the median and range of
#   worst:  the slowest frame after the first one (which loads the level),
#   over 4: the frames after the first taking more than 4 ms,
# and the worst frames of the last round with their numbers.
#
#   bench/hitches.sh [-n ROUNDS] [-l LEVEL] [-f FRAMES] [GAME...]
#       (defaults: 5 rounds, level 30, 1000 frames, build/tinsel-trails)
#
# Several executables are timed side by side on this tree's data; each later one's median
# worst frame is also given as a ratio to the first one's.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
level=30
frames=1000
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    -l) level=$2; shift 2 ;;
    -f) frames=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- "$repo/build/tinsel-trails"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '60 press left 512 384\n61 release left 512 384\n100 press left 512 384\n101 release left 512 384\n' >"$scratch/input"
games=()
for g in "$@"; do
  [ -x "$g" ] || { echo "hitches: $g is not an executable" >&2; exit 1; }
  games+=("$(cd "$(dirname "$g")" && pwd)/$(basename "$g")")
done

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  for k in "${!games[@]}"; do
    rm -rf "$scratch/players"
    (cd "$repo" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLAT_MSGBOX=stderr \
      PLAT_FRAME_TIMES="$scratch/frames" "${games[$k]}" --level "$level" --seed 1 --frame-ms 25 \
      --frames "$frames" --player-data "$scratch/players" --input "$scratch/input" >/dev/null 2>"$scratch/err") ||
      { echo "hitches: ${games[$k]} failed:" >&2; cat "$scratch/err" >&2; exit 1; }
    [ "$(wc -l <"$scratch/frames")" -ge "$frames" ] || { echo "hitches: ${games[$k]} noted no frame times" >&2; exit 1; }
    awk -v k="$k" '$1 > 1 {if ($2 > w) w = $2; if ($2 > 4) n++} END {print k, w, n + 0}' "$scratch/frames" >>"$scratch/rounds"
    cp "$scratch/frames" "$scratch/last$k"
  done
done
for k in "${!games[@]}"; do
  echo "${games[$k]}"
  worst=$(awk -v k="$k" '$1 == k {print $2}' "$scratch/rounds" | sort -n)
  over=$(awk -v k="$k" '$1 == k {print $3}' "$scratch/rounds" | sort -n)
  w=$(echo "$worst" | median)
  printf '  worst frame after the first (ms of processor time): median %.2f, range %.2f - %.2f' "$w" \
    "$(echo "$worst" | head -1)" "$(echo "$worst" | tail -1)"
  if [ "$k" = 0 ]; then anchor=$w; echo; else printf ', %.2f times the first game\n' "$(echo "$w / $anchor" | bc -l)"; fi
  echo "  frames over 4 ms: median $(echo "$over" | median), range $(echo "$over" | head -1) - $(echo "$over" | tail -1)"
  echo "  the last round's slowest frames (frame, processor ms, wall ms): $(awk '$1 > 1' "$scratch/last$k" |
    sort -k2,2 -rn | head -5 | awk '{printf "%s %s %s; ", $1, $2, $3}')"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
