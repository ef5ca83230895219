#!/usr/bin/env bash
# The first opening of each dialog on each desktop the tests can start:
# openbox and fluxbox on Xvfb, weston's XWayland and native Wayland on
# weston. Prints, per desktop and dialog, the median opening time of fresh
# programs, and the frame's distance from its place and the window it is
# transient for as the rounds saw them (bench/placement/placement.py).
# Usage: bench/placement.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-5}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target mirvola >/dev/null

for desktop in --wm=openbox --wm=fluxbox --weston=xwayland --weston=wayland; do
    echo "== ${desktop#--*=}"
    tests/support/with-x.sh "$desktop" --dbus -- \
        /usr/bin/python3 bench/placement/placement.py "$build/app/mirvola" "$rounds" |
        awk -F "\t" '
        { n[$1]++; ms[$1, n[$1]] = $2; seen[$1] = seen[$1] " (" $3 "," $4 ")"; tr[$1] = $5; if (!(($1) in order)) order[$1] = ++k }
        END {
            printf "  %-12s %9s  %-10s %s\n", "dialog", "open ms", "transient", "frame off by (dx,dy), each round"
            for (d in order) name[order[d]] = d
            for (i = 1; i <= k; i++) {
                d = name[i]
                m = n[d]
                for (a = 1; a <= m; a++) v[a] = ms[d, a]
                for (a = 2; a <= m; a++) for (b = a; b > 1 && v[b - 1] > v[b]; b--) { t = v[b]; v[b] = v[b - 1]; v[b - 1] = t }
                printf "  %-12s %9.1f  %-10s%s\n", d, v[int((m + 1) / 2)], tr[d], seen[d]
            }
        }'
done
