#!/usr/bin/env bash
# The autoplayer's level report: every level played by the game itself (--autoplay) with
# several seeds, headless, undrawn and at full speed, and per level: how many plays were won,
# the mean time to win, the closest approach of two elves, the path corrections needed, and a
# difficulty figure made from these. Prints the table (Markdown); with --write it also puts
# it into its own section at the end of docs/LEVELS.md, replacing the section a run before
# wrote there and leaving the rest of the file alone.
#
#   scripts/level-report.sh [--write] [--seeds N] [--jobs N] [LEVEL...]   (default: every level, 3 seeds)
#
# Needs the built game (build/tinsel-trails). Each play keeps its player data in a folder of
# its own, removed afterwards.
#
# Difficulty = 50 x the share of plays lost + 5 x the corrections per play + 1000 / the
# closest approach in pixels (the nearer two elves came, the harder) + the strokes a minute
# of play / 2 (how busy the hand is). Level 1 scores about 6, the busiest levels 50 and more.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
game="$repo/build/tinsel-trails"
write=0 seeds=3 jobs=4 levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --write) write=1 ;;
    --seeds) seeds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    *) levels+=("$1") ;;
  esac
  shift
done
[ -x "$game" ] || { echo "level-report: build the game first ($game)" >&2; exit 1; }
if [ ${#levels[@]} -eq 0 ]; then
  mapfile -t levels < <(ls "$repo/data/maps" | sed -n 's/^map\([0-9][0-9]*\)\.ini$/\1/p' | sort -n)
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$repo"
for level in "${levels[@]}"; do
  for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
done | REPORT_SCRATCH="$scratch" REPORT_GAME="$game" xargs -P "$jobs" -n 2 sh -c '
  mkdir -p "$REPORT_SCRATCH/$0-$1"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAT_GPU=null "$REPORT_GAME" --autoplay --level "$0" --seed "$1" \
    --steps-per-frame 8 --player-data "$REPORT_SCRATCH/$0-$1" --autoplay-report "$REPORT_SCRATCH/report.txt" \
    >/dev/null 2>&1 || true'
touch "$scratch/report.txt"

table=$(awk '
  # autoplay: level N won after T s; closest approach D px; corrections C; paths P
  {
    level = $3; won = ($4 == "won"); t = $0; sub(/.* after /, "", t); sub(/ s;.*/, "", t)
    d = $0; sub(/.*closest approach /, "", d); sub(/ px.*/, "", d)
    c = $0; sub(/.*corrections /, "", c); sub(/;.*/, "", c)
    p = $0; sub(/.*paths /, "", p)
    plays[level]++; wins[level] += won; corr[level] += c; strokes[level] += p; seconds[level] += t
    if (won) winTime[level] += t
    if (d >= 0 && (!(level in closest) || d < closest[level])) closest[level] = d
  }
  END {
    print "| Level | Won | Time to win (s) | Closest approach (px) | Corrections a play | Difficulty |"
    print "|---|---|---|---|---|---|"
    for (level = 1; level <= 999; level++) {
      if (!(level in plays)) continue
      n = plays[level]; w = wins[level]
      mean = w > 0 ? sprintf("%.0f", winTime[level] / w) : "-"
      near = (level in closest) ? closest[level] : 1000
      perMinute = seconds[level] > 0 ? strokes[level] / (seconds[level] / 60) : 0
      figure = 50 * (n - w) / n + 5 * corr[level] / n + 1000 / (near > 1 ? near : 1) + perMinute / 2
      printf "| %d | %d of %d | %s | %s | %.1f | %.1f |\n", level, w, n, mean, (level in closest) ? near : "-", corr[level] / n, figure
    }
  }' "$scratch/report.txt")

echo "$table"
if [ "$write" = 1 ]; then
  doc="$repo/docs/LEVELS.md"
  marker="## The autoplayer's level report"
  # Everything before this script's own section stays as it is.
  before=$(awk -v m="$marker" '$0 == m { exit } { print }' "$doc")
  {
    printf '%s\n\n%s\n\n' "$before" "$marker"
    echo "Written by \`scripts/level-report.sh --write\` ($seeds seeds a level, the game's \`--autoplay --level N\`"
    echo "at full speed): plays won, the mean game time of a won play, the closest two elves came in"
    echo "any play, the path corrections a play needed (strokes for an elf that had been given a way"
    echo "before), and the difficulty figure (see the script: losses, corrections, closeness and the"
    echo "strokes a minute)."
    echo
    echo "$table"
  } > "$doc.new"
  mv "$doc.new" "$doc"
fi
