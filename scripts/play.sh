#!/usr/bin/env bash
# Builds the game and starts it. Arguments are passed on to the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=OFF >/dev/null
cmake --build build-release --target tinsel-trails -j "$(nproc)"
exec ./build-release/tinsel-trails "$@"
