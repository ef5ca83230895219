#!/usr/bin/env bash
# Builds the strength tool, prints its table and rewrites docs/strength.svg.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup
cmake --preset strength > /dev/null
cmake --build --preset strength --target strength_table > /dev/null
build/strength/tools/strength/strength_table docs/strength.svg
