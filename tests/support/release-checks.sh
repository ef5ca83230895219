#!/usr/bin/env bash
# The checks the test command makes on another Debian release, run inside
# that release's chroot (tests/support/in-debian.sh): what the README's
# commands install, the build with warnings as errors, clazy, the Debian
# package with lintian and hardening-check, and the whole suite, Orca,
# AT-SPI and the desktops included. Ends with CTest's summary; exits with
# 3 where only the suite failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "-- build with warnings as errors"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs" | tail -n 1

echo "-- Debian package"
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" | tail -n 1
tests/packaging/check-package.sh build/package

echo "-- clazy"
tests/clazy-check.sh build/test "$jobs"

echo "-- the suite"
ctest --test-dir build/test --output-on-failure -j "$jobs" || exit 3
