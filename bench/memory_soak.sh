#!/usr/bin/env bash
# The largest resident size of the whole game played by the autoplayer from the main menu
# (--autoplay, drawn by Mesa, headless: SDL_VIDEODRIVER=offscreen), against the least a
# program with an SDL window and an OpenGL 3.3 context takes (first_frame_minimal, bench/minimal),
# each round both in turn. The soak's resident size is read from /proc every 0.2 s and noted
# per level (the level the autoplayer plays: one more than it has reported, the main menu
# counted with the first); its largest size is the kernel's VmHWM, read when the last level
# wanted has been reported (the game is then ended). Prints, per round and as medians with
# their range: both peaks and their difference; and per level the median of the rounds'
# largest resident sizes, with the growth from the first third of the levels to the last.
#
#   bench/memory_soak.sh [-n ROUNDS] [-l LEVELS] [-s STEPS] [BUILD]
#       (defaults: 3 rounds, 30 levels, 8 steps a frame, build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
levels=30
steps=8
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    -l) levels=$2; shift 2 ;;
    -s) steps=$2; shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$repo/build}" && pwd)
for exe in "$build/tinsel-trails" "$build/bench/first_frame_minimal"; do
  [ -x "$exe" ] || { echo "memory_soak: $exe is missing (cmake --build $build --target tinsel-trails first_frame_minimal)" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLAT_MSGBOX=stderr

minimal() { # round: notes the minimal program's largest resident size in KB
  /usr/bin/time -o "$scratch/time" -f '%M' "$build/bench/first_frame_minimal" >/dev/null 2>&1 ||
    { echo "memory_soak: first_frame_minimal failed" >&2; exit 1; }
  echo "$1 $(cat "$scratch/time")" >>"$scratch/minimal"
}

soak() { # round: notes the soak's VmHWM and its resident sizes per level, in KB
  local log="$scratch/soak.log" players="$scratch/players"
  rm -rf "$players"
  (cd "$repo" && exec "$build/tinsel-trails" --autoplay --seed 1 --steps-per-frame "$steps" --frames 1000000 \
    --player-data "$players") >"$log" 2>&1 &
  local pid=$! done=0 hwm=0 rss
  while kill -0 "$pid" 2>/dev/null; do
    done=$(grep -c '^autoplay: level' "$log" || true)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo "$hwm")
    [ -n "$rss" ] && echo "$1 $done $rss" >>"$scratch/levels"
    if [ "$done" -ge "$levels" ]; then
      kill "$pid"
      break
    fi
    sleep 0.2
  done
  wait "$pid" 2>/dev/null || true
  [ "$done" -ge "$levels" ] || { echo "memory_soak: the soak ended after $done levels:" >&2; tail -5 "$log" >&2; exit 1; }
  echo "$1 $hwm" >>"$scratch/soak"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
  minimal "$r"
  soak "$r"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$scratch" "$levels" <<'PY'
import statistics, sys
folder, levels = sys.argv[1], int(sys.argv[2])
def table(name):
    return {int(r): int(kb) / 1024 for r, kb in (l.split() for l in open(f"{folder}/{name}"))}
minimal, soak = table("minimal"), table("soak")
per_level = {}
for line in open(f"{folder}/levels"):
    r, level, kb = map(int, line.split())
    key = (r, min(level + 1, levels))  # the level being played: one more than those reported
    per_level[key] = max(per_level.get(key, 0), kb / 1024)
def spread(values):
    return f"{statistics.median(values):.1f} MiB ({min(values):.1f} - {max(values):.1f})"
rounds = sorted(soak)
print("round  minimal  soak peak  difference")
for r in rounds:
    print(f"{r:>5} {minimal[r]:>8.1f} {soak[r]:>10.1f} {soak[r] - minimal[r]:>11.1f}")
print(f"minimal program, largest resident size: {spread([minimal[r] for r in rounds])}")
print(f"soak, largest resident size (VmHWM):    {spread([soak[r] for r in rounds])}")
print(f"soak minus minimal, round by round:     {spread([soak[r] - minimal[r] for r in rounds])}")
medians = {}
print("level: median of the rounds' largest resident size (MiB)")
for level in range(1, levels + 1):
    values = [per_level[(r, level)] for r in rounds if (r, level) in per_level]
    if values:
        medians[level] = statistics.median(values)
print("  " + " ".join(f"{l}:{m:.0f}" for l, m in medians.items()))
third = max(1, len(medians) // 3)
ordered = [medians[l] for l in sorted(medians)]
first, last = max(ordered[:third]), max(ordered[-third:])
print(f"largest of the first {third} levels {first:.1f} MiB, of the last {third} {last:.1f} MiB: "
      f"growth {last - first:+.1f} MiB ({'flat' if last - first <= 4 else 'growing'}: flat is at most 4 MiB)")
PY
