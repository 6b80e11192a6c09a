#!/usr/bin/env bash
# Measures fuzz targets the same way each time: every target runs from its seeds alone (a
# fresh corpus folder, nothing kept), with a fixed seed, on the core it is given, in a private
# copy of its game folder (so that runs side by side never share the files a target writes);
# prints one line per target: executions a second, executions, cov and ft.
#   scripts/fuzz-rates.sh [-b BUILD] [-s SECONDS] [-r RUNS] [-c CORE] [TARGET...]
# Defaults: build-asan, 60 seconds, core 2, every target in BUILD/fuzz. Run several at once
# on different cores with -c. With -r the target runs RUNS inputs instead of SECONDS, and the
# line also gives executions a second of the process's own CPU time (user + system), which a
# busy machine changes far less than the wall-clock rate.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan seconds=60 runs="" core=2
while getopts "b:s:r:c:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    c) core=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi
budget=-max_total_time="$seconds"
[ -n "$runs" ] && budget=-runs="$runs"
source=$PWD
for name in "${targets[@]}"; do
  work=$source/$build/fuzz-work/$name
  private=$(mktemp -d)
  cp -a "$work/data" "$private/data"
  fresh=$private/corpus
  mkdir "$fresh"
  seeds=()
  [ -d "$source/fuzz/corpus/$name" ] && seeds+=("$source/fuzz/corpus/$name")
  [ -n "$(ls -A "$work/shipped-seeds" 2>/dev/null)" ] && seeds+=("$work/shipped-seeds")
  log=$(cd "$private" && PLAT_MSGBOX=stderr PLAT_CRASH=off ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=$private/xdg \
    HOME=$private taskset -c "$core" /usr/bin/time -f "cpu-seconds %U %S" "$source/$build/fuzz/fuzz_$name" \
    "$budget" -seed=1 -rss_limit_mb=2048 -timeout=30 -detect_leaks=0 -print_final_stats=1 "$fresh" "${seeds[@]}" \
    2>&1 || true)
  rm -rf "$private"
  rate=$(printf '%s\n' "$log" | awk '/stat::average_exec_per_sec/{print $2}')
  done_runs=$(printf '%s\n' "$log" | awk '/stat::number_of_executed_units/{print $2}')
  cpu=$(printf '%s\n' "$log" | awk -v n="${done_runs:-0}" '/^cpu-seconds/{s=$2+$3; if (s > 0) printf "%.0f", n/s}')
  last=$(printf '%s\n' "$log" | tr '\r' '\n' | grep -a -E '^#[0-9]+' | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*' || true)
  echo "$name ${rate:-?} exec/s, ${cpu:-?} exec/CPU-s, ${done_runs:-?} runs, ${last:-no coverage line}"
done
