#!/usr/bin/env bash
# Builds the strength tool, prints its table and rewrites docs/strength.svg.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup
cmake -S . -B build/strength -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUILD_TESTING=OFF -DMIRVOLA_BENCHMARKS=OFF > /dev/null
cmake --build build/strength --target strength_table > /dev/null
build/strength/tools/strength/strength_table docs/strength.svg
