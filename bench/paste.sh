#!/usr/bin/env bash
# Pastes of 1, 10 and 40 MB into the history, as lines and as one line,
# each in a fresh program under Xvfb: the blocked event loop, the work
# left after it, and the next move's time. A program that has not finished
# within the limit is stopped and reported so.
# Usage: bench/paste.sh [build-dir] [megabytes...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 40)
limit=${MIRVOLA_PASTE_LIMIT_S:-120}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target paste_cost >/dev/null

if [ -z "${MIRVOLA_ON_X:-}" ]; then
    MIRVOLA_ON_X=1 exec tests/support/with-x.sh -- "$0" "$build" "${sizes[@]}"
fi

for shape in lines line; do
    for mb in "${sizes[@]}"; do
        timeout "$limit" "$build"/bench/paste_cost "$mb" "$shape" 2>/dev/null \
            || printf '%6s MB %-5s  not finished within %d s\n' "$mb" "$shape" "$limit"
    done
done
