#!/usr/bin/env bash
# Builds the Debian source and binary packages twice more as two other
# maintainers would and compares them byte for byte with those of
# REFERENCE_OUT, which tests/packaging/build-debian.sh built from SOURCE_DIR
# with the package's tests: from two clones of the checkout's commit (with
# the checkout's packaging/debian, as build-debian.sh takes it; two copies
# of its files where it is no git checkout), in folders of other names,
# under the umasks 002 and 027, with the nocheck build profile (which must
# not change a package), at other times. The first clone's files are two
# hours older than the second's, and its packages are built on a clock 47
# minutes ahead (faketime). Then every time in the package is the
# changelog's newest entry, as dpkg-parsechangelog reads it (in a copy that
# is no checkout, none is later).
#
#   tests/packaging/check-reproducible.sh SOURCE_DIR REFERENCE_OUT
set -euo pipefail
src=$(cd "$1" && pwd -P)
reference=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-reproducible: $*" >&2; exit 1; }

in_checkout=0
if command -v git >/dev/null && [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    in_checkout=1
fi
# A copy of the sources that is no git checkout (another release's chroot)
# is copied as it stands, but for its builds, as the dist target packs it.
clone() {
    if [ "$in_checkout" -eq 1 ]; then
        git clone --quiet --shared --no-checkout "$src" "$1"
        git -C "$1" checkout --quiet --detach "$(git -C "$src" rev-parse --verify HEAD)"
    else
        mkdir -p "$1"
        tar -C "$src" --exclude=./build -cf - . | tar -C "$1" -xf -
    fi
    rm -rf "$1/packaging/debian"
    cp -a "$src/packaging/debian" "$1/packaging/debian"
}
# build CLONE UMASK OUTPUT [WRAPPER...]
build() {
    local tree=$1 mask=$2 to=$3
    shift 3
    (umask "$mask" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck "$@" \
        "$here/build-debian.sh" "$tree" "$to" --build-profiles=nocheck >/dev/null) \
        || fail "the build from $tree failed"
}

clone "$work/mirvola"
find "$work/mirvola" -exec touch -h -d '2 hours ago' {} +
clone "$work/other-checkout"
# The clock alone is ahead: libfaketime would shift the files' times too,
# as no real clock does, which shows where dh_builddeb keeps a time earlier
# than the changelog's.
build "$work/mirvola" 002 "$work/mirvola/out/deb" env NO_FAKE_STAT=1 faketime -f +47m
build "$work/other-checkout" 027 "$work/elsewhere"

# The binary packages, and the source package that lintian checked in the
# first build alone.
for deb in "$reference"/*.deb "$reference"/*.dsc "$reference"/*.debian.tar.* "$reference"/*.orig.tar.*; do
    name=$(basename "$deb")
    for other in "$work/mirvola/out/deb/$name" "$work/elsewhere/$name"; do
        [ -f "$other" ] || fail "$other was not built"
        if ! cmp -s "$deb" "$other"; then
            if [[ $name == *.deb ]]; then
                dpkg-deb -c "$deb" >"$work/first.list"
                dpkg-deb -c "$other" >"$work/second.list"
                diff "$work/first.list" "$work/second.list" >&2 || true
            fi
            fail "two builds of the same sources differ: $deb $other"
        fi
    done
    echo "three builds, byte for byte the same: $name, $(stat -c %s "$deb") bytes"
done

# time_of DEB: the ar header's time of its first member and every time in
# its file tree, as seconds since 1970, one a line.
time_of() {
    head -c 36 "$1" | tail -c 12 | tr -d ' '
    echo
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}' | sort -u \
        | while read -r stamp; do date -u -d "$stamp" +%s; done
}
release=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -STimestamp)
deb=$(echo "$reference"/mirvola_*_"$(dpkg --print-architecture)".deb)
[ "$(time_of "$deb" | head -n 1)" = "$release" ] \
    || fail "the package's archive is not of the changelog's time, $release: $(time_of "$deb" | head -n 1)"
if [ "$in_checkout" -eq 1 ]; then
    [ "$(time_of "$deb" | sort -u)" = "$release" ] \
        || fail "the package's time is not the changelog's, $release: $(time_of "$deb" | sort -u | tr '\n' ' ')"
    echo "the package's time is the changelog's ($release)"
else
    # The files of a copy's tarball have the NEWS' release day, earlier
    # than the changelog's entry, which only clamps later times.
    time_of "$deb" | awk -v release="$release" '$1 > release' | grep . \
        && fail "the package has times later than the changelog's, $release"
    echo "the package has no time later than the changelog's ($release), which its archive has"
fi
