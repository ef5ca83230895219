#!/usr/bin/env bash
# The RPM package builds from the release's source tarball as a distribution
# builds it: the dist target's tarball in a topdir of its own, `rpmbuild -ba`
# with the %check of the RPM recipe (its build dependencies not asked of
# this system's package database, which is no RPM one), then rpmlint on the
# recipe and every package built. Each finding of rpmlint, error or warning,
# fails unless the recipe names it on a comment line "# rpmlint: NAME: why".
#
#   tests/packaging/check-rpm.sh SOURCE_DIR VERSION JOBS
set -euo pipefail
src=$(cd "$1" && pwd)
version=$2
jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
recipe=$src/packaging/rpm/mirvola.spec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-rpm: $*" >&2; exit 1; }

cmake -DSOURCE_DIR="$src" -DOUTPUT_DIR="$work/SOURCES" -DNAME=mirvola -DVERSION="$version" \
    -P "$here/../../cmake/Dist.cmake" >"$work/dist.log" 2>&1 \
    || { cat "$work/dist.log"; fail "the source tarball was not made"; }
rpmbuild -ba --nodeps --define "_topdir $work" --define "_smp_build_ncpus $jobs" \
    --load "$here/rpm-build.macros" "$recipe" >"$work/build.log" 2>&1 \
    || { tail -n 80 "$work/build.log"; fail "rpmbuild failed"; }

packages=("$work"/SRPMS/*.rpm "$work"/RPMS/*/*.rpm)
rpmlint -c "$here/rpmlint.toml" "$recipe" "${packages[@]}" >"$work/lint.log" 2>&1 || true
grep -q ' checked;' "$work/lint.log" || { cat "$work/lint.log"; fail "rpmlint did not run"; }
sed -n 's/^[^ ]*: [EW]: \([^ ]*\).*/\1/p' "$work/lint.log" | sort -u >"$work/found"
sed -n 's/^# rpmlint: \([^:]*\):.*/\1/p' "$recipe" | sort -u >"$work/named"
unnamed=$(comm -23 "$work/found" "$work/named")
if [ -n "$unnamed" ]; then
    grep -E "^[^ ]*: [EW]: ($(paste -sd'|' - <<<"$unnamed"))( |\$)" "$work/lint.log" >&2 || true
    fail "rpmlint's findings above are not named in the RPM recipe"
fi
for gone in $(comm -13 "$work/found" "$work/named"); do
    echo "check-rpm: rpmlint no longer finds $gone, which the RPM recipe names (another rpmlint version?)"
done
grep ' checked;' "$work/lint.log"
for file in "$work/SOURCES/mirvola-$version.tar.xz" "${packages[@]}"; do
    echo "${file##*/}: $(stat -c %s "$file") bytes"
done
