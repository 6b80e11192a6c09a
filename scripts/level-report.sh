#!/usr/bin/env bash
# The autoplayer's level report: every level played by the game itself (--autoplay) with
# several seeds, headless, undrawn and at full speed, and per level: how many plays were won,
# the mean time to win, how near two elves came, the path corrections and strokes needed, and
# a difficulty figure made from these with its spread. Prints the table (Markdown); with
# --write it also puts it into its own section at the end of docs/LEVELS.md (replacing the
# section a run before wrote there) and the figures into the Measured column of the levels
# table, leaving the rest of the file alone.
#
#   scripts/level-report.sh [--write] [--skill expert|novice] [--seeds N] [--jobs N] [LEVEL...]
#                                              (default: every level, 32 seeds, the expert)
#
# The expert's report goes into the section "The autoplayer's level report" and its figures
# into the Measured column; the novice's (--skill novice) into a section of its own.
#
# Needs the built game (build/tinsel-trails). Each play keeps its player data in a folder of
# its own, removed afterwards.
#
# Difficulty of one play = 50 if it was lost + 5 x its corrections + 1000 / its closest
# approach in pixels (the nearer two elves came, the harder) + its strokes a minute / 2 (how
# busy the hand is). A level's figure is the mean over its plays, given with its standard
# error (the spread of the plays / the square root of their number): two levels whose figures
# differ by less than about twice that are as hard as each other as far as the autoplayer can
# tell. The mean of the plays, not their extremes, so that more seeds make the figure surer,
# not larger. Level 1 scores about 6, the busiest levels 50.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
game="$repo/build/tinsel-trails"
write=0 seeds=32 jobs=4 skill=expert levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --write) write=1 ;;
    --seeds) seeds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --skill) skill=$2; shift ;;
    *) levels+=("$1") ;;
  esac
  shift
done
case "$skill" in expert|novice) ;; *) echo "level-report: --skill is expert or novice" >&2; exit 1 ;; esac
[ -x "$game" ] || { echo "level-report: build the game first ($game)" >&2; exit 1; }
if [ ${#levels[@]} -eq 0 ]; then
  mapfile -t levels < <(ls "$repo/data/maps" | sed -n 's/^map\([0-9][0-9]*\)\.ini$/\1/p' | sort -n)
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$repo"
for level in "${levels[@]}"; do
  for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
done | REPORT_SCRATCH="$scratch" REPORT_GAME="$game" REPORT_SKILL="$skill" xargs -P "$jobs" -n 2 sh -c '
  mkdir -p "$REPORT_SCRATCH/$0-$1"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAT_GPU=null "$REPORT_GAME" --autoplay --level "$0" --seed "$1" \
    --autoplay-skill "$REPORT_SKILL" --steps-per-frame 8 --player-data "$REPORT_SCRATCH/$0-$1" --autoplay-report "$REPORT_SCRATCH/report.txt" \
    >/dev/null 2>&1 || true'
touch "$scratch/report.txt"

# One line a level: its number, its figure with the standard error, and the table row.
rows=$(awk '
  # autoplay: level N won after T s; closest approach D px; corrections C; paths P
  {
    level = $3; won = ($4 == "won"); t = $0; sub(/.* after /, "", t); sub(/ s;.*/, "", t)
    d = $0; sub(/.*closest approach /, "", d); sub(/ px.*/, "", d)
    c = $0; sub(/.*corrections /, "", c); sub(/;.*/, "", c)
    p = $0; sub(/.*paths /, "", p); sub(/;.*/, "", p)
    h = $0; hud[level] += sub(/.*under the level display /, "", h) ? h + 0 : 0
    if (d < 0) d = 1000  # never two elves in play at once
    perMinute = t > 0 ? p / (t / 60) : 0
    figure = 50 * (1 - won) + 5 * c + 1000 / (d > 1 ? d : 1) + perMinute / 2
    n = ++plays[level]; wins[level] += won; corr[level] += c; pace[level] += perMinute
    sum[level] += figure; squares[level] += figure * figure; near[level, n] = d + 0
    if (won) winTime[level] += t
  }
  END {
    for (level = 1; level <= 999; level++) {
      if (!(level in plays)) continue
      n = plays[level]; w = wins[level]
      # the median closest approach (an insertion sort of a few dozen plays)
      for (i = 1; i <= n; i++) sorted[i] = near[level, i]
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { x = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = x }
      median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
      mean = sum[level] / n
      spread = n > 1 ? (squares[level] - n * mean * mean) / (n - 1) : 0
      error = spread > 0 ? sqrt(spread / n) : 0
      winMean = w > 0 ? sprintf("%.0f", winTime[level] / w) : "-"
      printf "%d\t%.1f ± %.1f\t| %d | %d of %d | %s | %.0f | %.1f | %.1f | %d | %.1f ± %.1f |\n", level, mean, error, level, w,
             n, winMean, median, corr[level] / n, pace[level] / n, hud[level], mean, error
    }
  }' "$scratch/report.txt")

table=$(printf '%s\n%s\n' \
  "| Level | Won | Time to win (s) | Closest approach, median (px) | Corrections a play | Strokes a minute | Frames under the HUD | Difficulty |" \
  "|---|---|---|---|---|---|---|---|"
  printf '%s\n' "$rows" | cut -f3)
echo "$table"
if [ "$write" = 1 ]; then
  doc="$repo/docs/LEVELS.md"
  expertMarker="## The autoplayer's level report"
  noviceMarker="## The novice's level report"
  if [ "$skill" = expert ]; then
    marker=$expertMarker
    # Everything before this script's sections stays as it is, but for the Measured column
    # (the last one) of the levels table, which takes each level's figure.
    before=$(printf '%s\n' "$rows" | cut -f1,2 | awk -v m="$marker" -F'\t' '
      NR == FNR { figure[$1] = $2; next }
      $0 == m { exit }
      /^<!-- levels table/ { inTable = 1 }
      /^<!-- end of the levels table/ { inTable = 0 }
      inTable && $0 ~ /^\| [0-9]+ \|/ {
        split($0, cell, "|"); level = cell[2] + 0
        if (level in figure) sub(/\| [^|]* \|$/, "| " figure[level] " |")
      }
      { print }' - "$doc")
    after=$(awk -v m="$noviceMarker" '$0 == m { on = 1 } on { print }' "$doc")
    who="the game's \`--autoplay --level N\`"
  else
    marker=$noviceMarker
    before=$(awk -v m="$marker" '$0 == m { exit } { print }' "$doc")
    after=""
    who="the game's \`--autoplay --autoplay-skill novice --level N\`"
  fi
  {
    printf '%s\n\n%s\n\n' "$before" "$marker"
    echo "Written by \`scripts/level-report.sh --write --skill $skill\` ($seeds seeds a level, $who"
    echo "at full speed, $(date -u +'%-d %B %Y')): plays won, the mean game time of a won play, the median of the"
    echo "plays' closest approach of two elves, the path corrections a play needed (strokes for an elf"
    echo "that had been given a way before), the strokes a minute, the frames (of 8 steps) in which an"
    echo "elf's bound lay under a panel of the level display, summed over the plays, and the difficulty"
    echo "figure: the mean over the plays of 50 for a loss + 5 a correction + 1000 / the closest approach"
    echo "+ the strokes a minute / 2, with its standard error (see the script)."
    echo
    echo "$table"
    if [ -n "$after" ]; then printf '\n%s\n' "$after"; fi
  } > "$doc.new"
  mv "$doc.new" "$doc"
fi
