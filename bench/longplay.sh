#!/usr/bin/env bash
# 10,000 complete games through the real windows (offscreen): time of a move
# early and late, and resident memory against the history's size.
# Usage: bench/longplay.sh [build-dir] [games]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release-bench}
games=${2:-10000}

scripts/setup
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target long_play >/dev/null
echo "== the history kept, as in play =="
QT_QPA_PLATFORM=offscreen "$build"/bench/long_play "$games" 2>/dev/null
echo "== the history emptied every thousand games =="
QT_QPA_PLATFORM=offscreen "$build"/bench/long_play "$games" clear 2>/dev/null
