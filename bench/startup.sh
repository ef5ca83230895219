#!/usr/bin/env bash
# Start-up time (process start to main window mapped) and peak resident
# memory of mirvola against an empty Qt main window, side by side under Xvfb.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release-bench}
runs=${2:-20}

scripts/setup xvfb libx11-dev
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target mirvola empty_window menu_window map_timer >/dev/null

display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display
unset QT_QPA_PLATFORM

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

: > /tmp/mirvola-startup.$$
# Alternate the two so drift in the machine's load hits both alike.
for ((i = 0; i < runs; i++)); do
    echo "mirvola $("$build"/bench/map_timer "$build"/app/mirvola)" >> /tmp/mirvola-startup.$$
    echo "empty $("$build"/bench/map_timer "$build"/bench/empty_window)" >> /tmp/mirvola-startup.$$
    echo "menu $("$build"/bench/map_timer "$build"/bench/menu_window)" >> /tmp/mirvola-startup.$$
done
for p in mirvola empty menu; do
    t=$(awk -v p=$p '$1 == p {print $2}' /tmp/mirvola-startup.$$ | median)
    m=$(awk -v p=$p '$1 == p {print $3}' /tmp/mirvola-startup.$$ | median)
    printf '%-8s map %7.1f ms   peak RSS %7d kB\n' "$p" "$t" "$m"
    eval "${p}_t=$t ${p}_m=$m"
done
ratio() { awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v w="$5" \
    'BEGIN {printf "against %-6s time %.3f (target 1.2)   memory %.3f (target 1.15)\n", w, a / b, c / d}'; }
ratio "$mirvola_t" "$empty_t" "$mirvola_m" "$empty_m" empty
ratio "$mirvola_t" "$menu_t" "$mirvola_m" "$menu_m" menu
rm -f /tmp/mirvola-startup.$$
