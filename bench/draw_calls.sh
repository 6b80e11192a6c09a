#!/usr/bin/env bash
# The GL draw calls of a level and the GL driver's work on the main thread, with the texture
# pages as layers of shared GL textures (the game's way) against each page a GL texture of
# its own (PLAT_GPU_NOSHARE=1: the draw calls as they were before the pages were shared).
# One executable plays the same frames both ways: a level drawn by Mesa (headless,
# offscreen) at one 25 ms step a frame with a fixed seed, the hint clicked away (presses at
# frames 60 and 100), each round both ways, the order turned every round.
#
# Per way, over the frames after the level's first ones (from frame 200 on):
#   draws, binds:     GL draw calls and texture binds a frame (PLAT_GPU_STATS),
#   changes:          shader program plus blend changes a frame, and the frames whose
#                     draws exceed them by more than 4,
#   driver, own (ms): the main thread's processor time a frame inside the GL driver (a
#                     sample with a frame of Mesa, libGL, libEGL, LLVM or shader code on its
#                     stack) and outside it, from `perf record` of the main thread alone;
# each the median over the rounds with the range, and the shared way's driver time as a
# ratio to the pages-apart way's (median of the rounds' ratios, with their range). A
# screenshot of frame 150 of every run must be the same picture both ways.
#
#   bench/draw_calls.sh [-n ROUNDS] [-l LEVEL] [-f FRAMES] [GAME]
#       (defaults: 5 rounds, level 30, 1000 frames, build/tinsel-trails)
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
game=${1:-$repo/build/tinsel-trails}
[ -x "$game" ] || { echo "draw_calls: $game is not an executable" >&2; exit 1; }
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
command -v perf >/dev/null || { echo "draw_calls: perf is missing (Debian: linux-perf)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '60 press left 512 384\n61 release left 512 384\n100 press left 512 384\n101 release left 512 384\n' >"$scratch/input"

# One run of the level: its per-frame statistics and the main thread's samples.
play() { # WAY OUT
  local way=$1 out=$2 share=0
  [ "$way" = apart ] && share=1
  rm -rf "$scratch/players"
  (cd "$repo" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLAT_MSGBOX=stderr PLAT_GPU_NOSHARE=$share \
    PLAT_GPU_STATS="$out.stats" perf record -q --no-inherit -k CLOCK_MONOTONIC -e cpu-clock:u -F 2000 \
    --call-graph dwarf,16384 -o "$out.perf" "$game" --level "$level" --seed 1 --frame-ms 25 --frames "$frames" \
    --player-data "$scratch/players" --input "$scratch/input" --screenshot "150:$out.png" \
    >/dev/null 2>"$scratch/err") || { echo "draw_calls: $game failed:" >&2; cat "$scratch/err" >&2; exit 1; }
  [ "$(wc -l <"$out.stats")" -ge "$frames" ] && [ -s "$out.png" ] ||
    { echo "draw_calls: the $way run drew no $frames frames" >&2; exit 1; }
  perf script -i "$out.perf" -F time,ip,dso 2>/dev/null | gzip -1 >"$out.samples.gz"
  rm -f "$out.perf"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  ways=(apart shared)
  [ $((r % 2)) = 1 ] && ways=(shared apart)
  for way in "${ways[@]}"; do
    play "$way" "$scratch/$way.$r"
  done
  cmp -s "$scratch/apart.$r.png" "$scratch/shared.$r.png" ||
    { echo "draw_calls: round $r: the two ways drew different pictures" >&2; exit 1; }
done

python3 - "$scratch" "$rounds" <<'PY'
import gzip, re, statistics, sys
scratch, rounds = sys.argv[1], int(sys.argv[2])
FIRST, HZ = 200, 2000
DRIVER = re.compile(r'(/dri/|libgallium|libGL|libEGL|libglapi|libLLVM|perf-\d+\.map|\[JIT\])')

def run(way, r):
    base = f"{scratch}/{way}.{r}"
    rows = [l.split() for l in open(base + ".stats")]
    times = [float(x[0]) / 1e3 for x in rows]
    steady = [[int(v) for v in x[1:]] for x in rows[FIRST:]]
    n = len(steady)
    t0, t1 = times[FIRST - 1], times[-1]
    driver = own = 0
    stamp, stack = None, False
    def note():
        nonlocal driver, own
        if stamp is not None and t0 < stamp <= t1:
            if stack: driver += 1
            else: own += 1
    for line in gzip.open(base + ".samples.gz", "rt"):
        if not line.strip():
            note(); stamp = None; continue
        if line[0] not in " \t":
            stamp, stack = float(line.split(":")[0]), False
        elif DRIVER.search(line):
            stack = True
    note()
    return {
        "draws": sum(s[0] for s in steady) / n,
        "binds": sum(s[1] for s in steady) / n,
        "changes": sum(s[2] + s[3] for s in steady) / n,
        "over": sum(1 for s in steady if s[0] > s[2] + s[3] + 4),
        "driver": driver / HZ / n * 1e3,
        "own": own / HZ / n * 1e3,
    }

res = {w: [run(w, r) for r in range(rounds)] for w in ("apart", "shared")}
def fig(vals, fmt):
    vals = sorted(vals)
    return f"{statistics.median(vals):{fmt}} ({vals[0]:{fmt}} - {vals[-1]:{fmt}})"
print(f"{'':8} {'draws':>22} {'binds':>22} {'changes':>22} {'draws > changes + 4':>20} {'driver ms':>22} {'own ms':>22}")
for w in ("apart", "shared"):
    rs = res[w]
    print(f"{w:8} {fig([x['draws'] for x in rs], '.1f'):>22} {fig([x['binds'] for x in rs], '.1f'):>22} "
          f"{fig([x['changes'] for x in rs], '.1f'):>22} {max(x['over'] for x in rs):>20} "
          f"{fig([x['driver'] for x in rs], '.3f'):>22} {fig([x['own'] for x in rs], '.3f'):>22}")
ratios = [s["driver"] / a["driver"] for s, a in zip(res["shared"], res["apart"])]
draws = [s["draws"] / a["draws"] for s, a in zip(res["shared"], res["apart"])]
print(f"shared / apart: driver ms a frame {fig(ratios, '.2f')}, draws a frame {fig(draws, '.3f')}")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
