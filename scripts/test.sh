#!/usr/bin/env bash
# Builds and runs every test: the g++ build with all unit, rendering and whole-program
# tests; the sound tests under ThreadSanitizer; then a clang build with AddressSanitizer +
# UndefinedBehaviorSanitizer that runs the same tests again and every fuzz target for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Headless by default: a real OpenGL context on Mesa's software rasterizer, no X server,
# no sound card, no message box that could wait for a click.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export PLAT_MSGBOX="${PLAT_MSGBOX:-stderr}"

jobs=$(nproc)
fuzz_seconds="${TT_FUZZ_SECONDS:-20}"

echo "== g++ build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== ThreadSanitizer: the sound mixer thread, the frame loop's tick and the audio callback"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DTT_TSAN=ON -DTT_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_sound
ctest --test-dir build-tsan --output-on-failure -R "SoundThreads|DiskAudio|SoundService|SoundScript"

echo "== clang++ build with sanitizers, tests and fuzz targets"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DTT_SANITIZE=ON -DTT_FUZZ=ON -DTT_BENCH=OFF \
  -DTT_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
