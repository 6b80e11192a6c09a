#!/usr/bin/env bash
# Checks that the project's C++ files are formatted as .clang-format says, then builds and
# runs every test: the g++ build with all unit, rendering and whole-program tests and the
# check of the source layers; the unit suite and the whole-program runs that drive the
# game's threads again under ThreadSanitizer; then a clang build with AddressSanitizer +
# UndefinedBehaviorSanitizer that runs the same tests again and every fuzz target for a
# bounded time. Every build treats warnings as
# errors. At the end it checks that the runs left the working tree as they found it.
# A failing step does not stop the later ones; the command fails at the end if any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Headless by default: a real OpenGL context on Mesa's software rasterizer, no X server,
# no sound card, no message box that could wait for a click.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export PLAT_MSGBOX="${PLAT_MSGBOX:-stderr}"

jobs=$(nproc)
# Line tables are all the debug information a failing test or a sanitizer's report needs
# (file, line and function of every frame); full information makes every build slower.
line_tables=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1")
fuzz_seconds="${TT_FUZZ_SECONDS:-20}"

# What the working tree looks like now; the tests must add nothing to it.
tree_before=""
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tree_before=$(git status --porcelain --untracked-files=all)
  check_tree=1
else
  echo "== not a git checkout: the check that the tests leave the tree clean is skipped"
  check_tree=0
fi

failed=()
# Runs one step of the command, noting its failure.
step() {
  local name=$1
  shift
  if ! "$@"; then
    echo "!! $name failed"
    failed+=("$name")
  fi
}

echo "== formatting (clang-format, the repository's .clang-format)"
# Every C++ file in the repository is the project's own: nothing vendored to leave out.
if [ "$check_tree" = 1 ]; then
  mapfile -t cxx_files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t cxx_files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
fi
step "formatting" clang-format --dry-run -Werror "${cxx_files[@]}"

echo "== g++ build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DTT_WERROR=ON \
  "${line_tables[@]}" >/dev/null
step "g++ build" cmake --build build -j "$jobs"
step "g++ tests" ctest --test-dir build --output-on-failure -j "$jobs"

echo "== ThreadSanitizer: the unit suite and the runs that drive the threads (races inside Mesa's rasterizer are suppressed)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DTT_TSAN=ON -DTT_BENCH=OFF -DTT_WERROR=ON "${line_tables[@]}" >/dev/null
step "ThreadSanitizer build" cmake --build build-tsan -j "$jobs"
# The whole unit suite and the whole-program runs that start, load, play sound, change
# screens and end the game (the picture decoders, the sound thread and the audio callback,
# the sound scripts loaded ahead, the closing of the output, the one-copy socket, the pad).
# Left to the g++ and the sanitizer builds: the long runs whose length is play on the main
# thread, judged by its pictures, through threads the runs kept here start and stop in the
# same way: the recording of the shipped button sounds (6,000 frames), the thousand-frame
# preview's resident size, the scripted and recorded wins, the kept run watched again, the
# runs recorded at the machine's speed, the keys-pad-taps tour, the player roster, the
# workshop room, the slider drags and the cursor's first place; and of the autoplayer's
# thirty levels all but the first of each look and the last (1, 11, 21, 30), since the
# others play other data through the same threads.
tsan_left_out='^(ShippedSounds|Memory|ScriptedWin|KeptRun|Screens/RecordedRun|WholeProgramWithoutMouse|WholeProgramPlayers|WholeProgramRoom|WholeProgramSlider|GameCursorAtStart)[.]'
tsan_left_out+='|^Autoplay/ShippedLevel[.]IsWonByTheAutoplayer/level([2-9]|1[02-9]|2[02-9])( |$)'
TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  step "ThreadSanitizer tests" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E "$tsan_left_out"

echo "== clang++ build with sanitizers, tests and fuzz targets"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DTT_SANITIZE=ON -DTT_FUZZ=ON -DTT_BENCH=OFF -DTT_WERROR=ON \
  -DTT_FUZZ_SECONDS="$fuzz_seconds" "${line_tables[@]}" >/dev/null
step "sanitizer build" cmake --build build-asan -j "$jobs"
step "sanitizer tests and fuzz targets" ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ "$check_tree" = 1 ]; then
  echo "== the working tree is as the tests found it"
  new_entries=$(comm -13 <(printf '%s\n' "$tree_before" | sort) \
    <(git status --porcelain --untracked-files=all | sort))
  if [ -n "$new_entries" ]; then
    echo "the test runs changed or left files in the working tree:"
    printf '%s\n' "$new_entries"
    failed+=("clean working tree")
  fi
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
echo "== every step passed"
