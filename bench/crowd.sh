#!/usr/bin/env bash
# The object pass of a crowd of 0, 5, 20, 50 and 100 elves (BM_CrowdPass in bench/objects.cpp:
# sort, collisions and the proximity alarm, updates) with the grid and trying every pair, in
# one run: the repetitions of every case are interleaved at random (Google Benchmark's
# random interleaving), so a change of the machine's load reaches all cases alike. Prints,
# per crowd, the median time of one pass each way and the ratio of every pair to the grid
# (the median of the repetitions' ratios, with their range).
#
#   bench/crowd.sh [REPETITIONS] [BUILD]     (defaults: 9, build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
repetitions=${1:-9}
build=${2:-$repo/build}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_objects" --benchmark_filter='BM_CrowdPass' --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 --benchmark_format=json \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, statistics, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
times = {}
for b in runs:
    _, elves, every = b["run_name"].split("/")
    times.setdefault(int(elves), {}).setdefault(int(every), []).append(b["cpu_time"])
print(f"{'elves':>6} {'grid (us)':>10} {'every pair (us)':>16} {'every pair / grid':>18} {'range':>12}")
for elves in sorted(times):
    grid, every = times[elves][0], times[elves][1]
    ratios = sorted(e / g for e, g in zip(every, grid))
    print(f"{elves:>6} {statistics.median(grid) / 1000:>10.1f} {statistics.median(every) / 1000:>16.1f} "
          f"{statistics.median(ratios):>18.2f} {ratios[0]:>5.2f} - {ratios[-1]:.2f}")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
