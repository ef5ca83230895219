#!/usr/bin/env bash
# Runs every test function of the given Qt Test programs on its own, in a
# process of its own, each bounded in time; fails if any fails or hangs.
set -u
limit=${FUNCTION_TIMEOUT:-10}
failed=0
count=0
for program in "$@"; do
    functions=$("$program" -functions 2>/dev/null | sed -n 's/()$//p') || true
    if [ -z "$functions" ]; then
        echo "FAIL: $program lists no test functions"
        failed=$((failed + 1))
        continue
    fi
    for f in $functions; do
        count=$((count + 1))
        status=0
        out=$(timeout -k 2 "$limit" "$program" "$f" 2>&1) || status=$?
        if [ $status -ne 0 ]; then
            [ $status -eq 124 ] && why="timed out after ${limit}s" || why="exit $status"
            echo "FAIL: $(basename "$program") $f ($why)"
            printf '%s\n' "$out" | grep -E '^(FAIL!|   )' | head -20
            failed=$((failed + 1))
        fi
    done
done
echo "$((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
