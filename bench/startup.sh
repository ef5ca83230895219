#!/usr/bin/env bash
# Start-up of mirvola against an empty Qt main window and one with a menu,
# side by side under Xvfb: time from the process start to the main window
# mapped and to its first paint, and peak resident memory. Each round runs
# the three in turn, so drift in the machine's load hits them alike; the
# ratios are taken round by round and given as their median, quartiles and
# range.
# Usage: bench/startup.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-20}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target mirvola empty_window menu_window map_timer >/dev/null

# The rest runs on an X server of its own.
if [ -z "${MIRVOLA_ON_X:-}" ]; then
    MIRVOLA_ON_X=1 exec tests/support/with-x.sh -- "$0" "$@"
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# One line a round: map, paint and memory of mirvola, the empty window and
# the menu window.
for ((i = 0; i < rounds; i++)); do
    echo "$("$build"/bench/map_timer "$build"/app/mirvola 2>/dev/null)" \
         "$("$build"/bench/map_timer "$build"/bench/empty_window 2>/dev/null)" \
         "$("$build"/bench/map_timer "$build"/bench/menu_window 2>/dev/null)" >> "$results"
done

awk -v rounds="$rounds" '
function sorted(v, n,    i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
}
function at(v, n, q) { return v[int(q * (n - 1) + 0.5) + 1] }
function summary(v, n) {
    sorted(v, n)
    return sprintf("%8.3f   quartiles %7.3f .. %7.3f   range %7.3f .. %7.3f", at(v, n, 0.5), at(v, n, 0.25), at(v, n, 0.75), v[1], v[n])
}
NF == 9 {
    n++
    for (k = 1; k <= 9; k++) value[k, n] = $k
}
END {
    if (n == 0) { print "no complete round" > "/dev/stderr"; exit 1 }
    printf "%d of %d rounds complete\n", n, rounds
    split("map|first paint|peak RSS", measure, "|")
    split("ms|ms|kB", unit, "|")
    split("1.2|1.2|1.15", target, "|")
    split("mirvola|empty|menu", program, "|")
    print "medians:"
    for (m = 1; m <= 3; m++) {
        line = sprintf("  %-17s", measure[m] " (" unit[m] ")")
        for (p = 1; p <= 3; p++) {
            for (r = 1; r <= n; r++) v[r] = value[(p - 1) * 3 + m, r]
            sorted(v, n)
            line = line sprintf("  %s %9.1f", program[p], at(v, n, 0.5))
        }
        print line
    }
    print "mirvola / yardstick, round by round: median, quartiles, range"
    for (p = 2; p <= 3; p++)
        for (m = 1; m <= 3; m++) {
            for (r = 1; r <= n; r++) v[r] = value[m, r] / value[(p - 1) * 3 + m, r]
            printf "  against %-5s %-12s %s   (target %s)\n", program[p], measure[m], summary(v, n), target[m]
        }
}' "$results"
