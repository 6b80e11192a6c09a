#!/usr/bin/env bash
# The object pass of a crowd of 0, 5, 20, 50 and 100 elves (BM_CrowdPass in bench/objects.cpp:
# sort, collisions and the proximity alarm, updates) with the grid and trying every pair, in
# one run: the repetitions of every case are interleaved at random (Google Benchmark's
# random interleaving), so a change of the machine's load reaches all cases alike. Prints,
# per crowd, the median time of one pass each way and the ratio of every pair to the grid
# (the median of the repetitions' ratios, with their range).
#
# Given several build folders (of this or another checkout), each round runs every build's
# benchmark once, in turn, and the grid's time of every later build is also given as a ratio
# to the first build's (the median of the rounds' ratios, with their range).
#
#   bench/crowd.sh [REPETITIONS] [BUILD...]     (defaults: 9, build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
repetitions=${1:-9}
shift || true
[ $# -gt 0 ] || set -- "$repo/build"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in "$@"; do
  [ -x "$b/bench/bench_objects" ] || { echo "crowd: $b/bench/bench_objects is missing" >&2; exit 1; }
done
# One build: all repetitions in one run. Several: as many rounds, three repetitions a round.
if [ $# -eq 1 ]; then rounds=1 perRound=$repetitions; else rounds=$repetitions perRound=3; fi
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  k=0
  for b in "$@"; do
    "$b/bench/bench_objects" --benchmark_filter='BM_CrowdPass' --benchmark_repetitions="$perRound" \
      --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 --benchmark_format=json \
      --benchmark_out="$out/$k.$r.json" --benchmark_out_format=json >/dev/null
    k=$((k + 1))
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$rounds" "$@" <<'PY'
import glob, json, statistics, sys
folder, rounds, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
# times[build][round][elves][every] = list of cpu times (ns)
times = []
for k in range(len(builds)):
    per_round = []
    for r in range(rounds):
        t = {}
        for b in json.load(open(f"{folder}/{k}.{r}.json"))["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            _, elves, every = b["run_name"].split("/")
            t.setdefault(int(elves), {}).setdefault(int(every), []).append(b["cpu_time"])
        per_round.append(t)
    times.append(per_round)
def spread(values):
    values = sorted(values)
    return f"{statistics.median(values):.2f} ({values[0]:.2f} - {values[-1]:.2f})"
for k, build in enumerate(builds):
    print(build)
    print(f"{'elves':>6} {'grid (us)':>10} {'every pair (us)':>16}   every pair / grid (median, range)")
    for elves in sorted(times[k][0]):
        grid = [g for t in times[k] for g in t[elves][0]]
        every = [e for t in times[k] for e in t[elves][1]]
        ratios = [e / g for t in times[k] for e, g in zip(t[elves][1], t[elves][0])]
        print(f"{elves:>6} {statistics.median(grid) / 1000:>10.1f} {statistics.median(every) / 1000:>16.1f}   "
              f"{spread(ratios)}")
for k in range(1, len(builds)):
    print(f"grid, {builds[k]} against {builds[0]} (this time / the first's, round by round):")
    for elves in sorted(times[k][0]):
        ratios = [statistics.median(times[k][r][elves][0]) / statistics.median(times[0][r][elves][0])
                  for r in range(rounds)]
        print(f"  {elves:>3} elves: {spread(ratios)}")
PY
