#!/usr/bin/env bash
# Complete games through the real windows under Xvfb, at the default depth
# and at depth 10: the time of a move, from the click to the painted
# history, in the first games against the last, and resident memory against
# the history's size.
# Usage: bench/longplay.sh [build-dir] [games]   (10,000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
games=${2:-10000}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target long_play >/dev/null

# On X, not offscreen: Qt 6.4's offscreen platform slows every modal dialog
# a little more than the last, which is not the game's doing.
if [ -z "${MIRVOLA_ON_X:-}" ]; then
    MIRVOLA_ON_X=1 exec tests/support/with-x.sh -- "$0" "$@"
fi

for depth in 5 10; do
    echo "== depth $depth, the history kept, as in play =="
    "$build"/bench/long_play "$games" "$depth" 2>/dev/null
done
echo "== depth 5, the history emptied every thousand games =="
"$build"/bench/long_play "$games" 5 clear 2>/dev/null
