#!/usr/bin/env bash
# Builds the Debian source package and its binary packages as a Debian
# maintainer does from a release: the dist target's source tarball as the
# orig tarball, unpacked, with the checkout's packaging/debian added as
# debian/ (as it stands, changes not yet committed included), then
# dpkg-buildpackage, unsigned. The orig tarball, the unpacked tree, the
# packages, the .changes and the build's log (build.log) land in OUTPUT_DIR,
# made anew. Options after the folders go to dpkg-buildpackage
# (--build-profiles=nocheck, say); DEB_BUILD_OPTIONS is passed on.
#
#   tests/packaging/build-debian.sh SOURCE_DIR OUTPUT_DIR [dpkg-buildpackage options...]
set -euo pipefail
src=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "build-debian: $*" >&2; exit 1; }

# The tarball is made before OUTPUT_DIR, so that a copy that is no git
# checkout, packed as it stands, never holds the output.
rm -rf "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -SVersion)
upstream=${version%-*}
cmake -DSOURCE_DIR="$src" -DOUTPUT_DIR="$work" -DNAME=mirvola -DVERSION="$upstream" \
    -P "$here/../../cmake/Dist.cmake" >"$work/dist.log" 2>&1 \
    || { cat "$work/dist.log"; fail "the source tarball was not made"; }
mkdir -p "$2"
out=$(cd "$2" && pwd)
shift 2
mv "$work/dist.log" "$out/dist.log"
mv "$work/mirvola-$upstream.tar.xz" "$out/mirvola_$upstream.orig.tar.xz"
tar -C "$out" -xJf "$out/mirvola_$upstream.orig.tar.xz"
tree=$out/mirvola-$upstream
cp -a "$src/packaging/debian" "$tree/debian"
(cd "$tree" && dpkg-buildpackage --no-sign -j"${MIRVOLA_BUILD_JOBS:-$(nproc)}" "$@") >"$out/build.log" 2>&1 \
    || { tail -n 80 "$out/build.log"; fail "dpkg-buildpackage failed in $tree (its log: $out/build.log)"; }
echo "$out/mirvola_${version}_$(dpkg --print-architecture).changes"
