#!/usr/bin/env bash
# The checks the test command makes on another Debian release, run inside
# that release's chroot (tests/support/in-debian.sh): what the README's
# commands install, the build with warnings as errors, clazy, the Debian
# source package with lintian, hardening-check and its autopkgtest, and the
# whole suite, Orca, AT-SPI and the desktops included. Ends with CTest's
# summary; exits with 3 where only the suite failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "-- build with warnings as errors"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs" | tail -n 1

echo "-- Debian package"
# Built with nocheck, as the suite runs below anyway, from the copy's files
# (it is no git checkout); its autopkgtest runs as root, as a CI runs it.
# This release's lintian may know a newer Standards-Version than the
# package's, which Debian 12's lintian accepts: its other findings are
# shown, and only errors and warnings fail.
DEB_BUILD_OPTIONS=nocheck tests/packaging/build-debian.sh . build/debian --build-profiles=nocheck
tests/packaging/check-package.sh build/debian error,warning
tests/packaging/check-autopkgtest.sh build/debian

echo "-- clazy"
tests/clazy-check.sh build/test "$jobs"

echo "-- the suite"
ctest --test-dir build/test --output-on-failure -j "$jobs" || exit 3
