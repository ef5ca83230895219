#!/usr/bin/env bash
# Builds the Debian package twice as two maintainers would, neither setting
# SOURCE_DATE_EPOCH, and compares the packages byte for byte: from two
# source folders of different names, in build folders of different names,
# under the umasks 022 and 002, at different times. The time differs as far
# as it can reach a build: the first checkout's files are two hours older
# than the second's, and the second package is packed on a clock 47 minutes
# ahead (faketime; the compilers run on the real clock, seconds later).
# Then the package's time is the changelog's newest entry, as
# dpkg-parsechangelog reads it, and an exported SOURCE_DATE_EPOCH wins.
#
#   tests/packaging/check-reproducible.sh [source-dir]
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)
maintainer="Test build <test@example.invalid>"

fail() { echo "check-reproducible: $*" >&2; exit 1; }

# The sources as a checkout holds them: the files git knows, with the
# changes not yet committed; where they are no git checkout (a copy of one),
# every file but the builds.
source_files() {
    if command -v git >/dev/null && git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$src" ls-files -z --cached --others --exclude-standard
    else
        (cd "$src" && find . -path ./build -prune -o -type f -print0)
    fi
}
checkout() {
    mkdir -p "$1"
    source_files \
        | tar -C "$src" --null --files-from=- --ignore-failed-read -cf - 2>/dev/null \
        | tar -C "$1" -xf -
}

# build TREE UMASK BUILD-FOLDER [WRAPPER...]: configures and builds as the
# README's "Installing" does, and packs with the wrapper before cpack.
build() {
    local tree=$1 mask=$2 dir=$3 log="$work/$(basename "$1").log"
    shift 3
    (
        umask "$mask"
        cd "$tree"
        cmake --preset package -B "$dir" >"$log" 2>&1
        cmake --build "$dir" -j "$jobs" >>"$log" 2>&1
        cd "$dir"
        env -u SOURCE_DATE_EPOCH DEBFULLNAME= DEBEMAIL="$maintainer" "$@" cpack >>"$log" 2>&1
    ) || { cat "$log"; fail "the build in $tree failed"; }
    echo "$tree/$dir"/mirvola_*.deb
}

checkout "$work/mirvola"
find "$work/mirvola" -exec touch -d '2 hours ago' {} +
checkout "$work/other-checkout"
first=$(build "$work/mirvola" 022 build/package)
second=$(build "$work/other-checkout" 002 out/deb faketime -f +47m)

if ! cmp -s "$first" "$second"; then
    cmp -l "$first" "$second" | head -5 >&2 || true
    dpkg-deb -c "$first" >"$work/first.list"
    dpkg-deb -c "$second" >"$work/second.list"
    diff "$work/first.list" "$work/second.list" >&2 || true
    fail "two builds of the same sources differ: $first $second"
fi
echo "two builds, byte for byte the same: $(basename "$first"), $(stat -c %s "$first") bytes"

# time_of DEB: the ar header's time of its first member and every time in
# its file tree, as seconds since 1970, one a line.
time_of() {
    head -c 36 "$1" | tail -c 12 | tr -d ' '
    echo
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}' | sort -u \
        | while read -r stamp; do date -u -d "$stamp" +%s; done
}

sed "s/@MAINTAINER@/$maintainer/" "$src/packaging/changelog" >"$work/changelog"
release=$(dpkg-parsechangelog -l "$work/changelog" -STimestamp)
[ "$(time_of "$first" | sort -u)" = "$release" ] \
    || fail "the package's time is not the changelog's, $release: $(time_of "$first" | sort -u | tr '\n' ' ')"

exported=1700000000
(cd "$(dirname "$first")" && SOURCE_DATE_EPOCH=$exported DEBFULLNAME= DEBEMAIL="$maintainer" cpack >/dev/null 2>&1) \
    || fail "cpack with SOURCE_DATE_EPOCH failed"
[ "$(time_of "$first" | sort -u)" = "$exported" ] \
    || fail "an exported SOURCE_DATE_EPOCH does not win: $(time_of "$first" | sort -u | tr '\n' ' ')"
echo "the package's time is the changelog's ($release), an exported SOURCE_DATE_EPOCH's when there is one"
