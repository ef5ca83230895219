#!/usr/bin/env bash
# Runs clazy's level 0 and level 1 checks on the program's own code: every
# source file of the project that a build compiles, without the files moc,
# uic and rcc generate. Fails on any finding. One check is left out where
# only the test frameworks' macros trip it: non-pod-global-static, which
# GoogleTest's TEST and Google Benchmark's BENCHMARK expand to, in tests/
# and in the benchmarks' GoogleTest and Google Benchmark sources.
#
#   tests/clazy-check.sh build-dir [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "clazy-check: no $commands" >&2; exit 1; }

files=$(grep -o '"file": "[^"]*"' "$commands" | sed 's/^"file": "//; s/"$//' | sort -u \
        | grep "^$source_dir/" | grep -v "^$build/")
macro_sources="^$source_dir/(tests/|bench/PlayerBench\.cpp|bench/TightSearchTest\.cpp)"

report=$(mktemp)
trap 'rm -f "$report"' EXIT
run() {
    local checks=$1
    xargs -r -P "$jobs" -n 1 clazy-standalone -p "$build" -checks="$checks" \
          -ignore-dirs="^$build/" >>"$report" 2>&1
}
status=0
grep -v -E "$macro_sources" <<<"$files" | run level0,level1 || status=1
grep -E "$macro_sources" <<<"$files" | run level0,level1,no-non-pod-global-static || status=1

echo "clazy level 0 and 1: $(wc -l <<<"$files") files"
if [ "$status" -ne 0 ] || grep -q -E "warning:|error:" "$report"; then
    grep -E "warning:|error:" "$report" | sed "s|^$source_dir/||" | sort -u
    exit 1
fi
