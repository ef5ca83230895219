#!/usr/bin/env bash
# Runs the package's autopkgtest (packaging/debian/tests) on the packages
# that tests/packaging/build-debian.sh built in BUILD_OUT, as a CI does:
# as root, on this system itself (autopkgtest's null server), which installs
# the built package and the tests' dependencies with apt. The installed
# game shows its window, and a whole game plays over AT-SPI. The package
# is purged afterwards unless it was installed before. autopkgtest's own
# output, and each test's, lands in BUILD_OUT/autopkgtest.
#
#   tests/packaging/check-autopkgtest.sh BUILD_OUT
set -euo pipefail
out=$(cd "$1" && pwd)

fail() { echo "check-autopkgtest: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "autopkgtest's null server installs the package, which needs root"
changes=$(echo "$out"/mirvola_*.changes)
[ -f "$changes" ] || fail "no .changes in $out"
if ! dpkg-query -W -f='${Status}' mirvola 2>/dev/null | grep -q "install ok installed"; then
    trap 'dpkg --purge mirvola >/dev/null 2>&1 || true' EXIT
fi
rm -rf "$out/autopkgtest"
status=0
# Every test bounds its own waits; autopkgtest's timeout is the last
# resort for a test that hangs all the same.
autopkgtest --quiet --timeout-test=300 --output-dir "$out/autopkgtest" --summary-file "$out/autopkgtest.summary" \
    "$changes" -- null >"$out/autopkgtest.log" 2>&1 || status=$?
cat "$out/autopkgtest.summary" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/autopkgtest.log"
    fail "autopkgtest failed with $status (its log: $out/autopkgtest.log)"
fi
grep -q . "$out/autopkgtest.summary" || fail "autopkgtest ran no test"
grep -v ' PASS' "$out/autopkgtest.summary" | grep . && fail "a test did not pass"
echo "autopkgtest: $(grep -c ' PASS' "$out/autopkgtest.summary") tests passed"
