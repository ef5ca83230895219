#!/usr/bin/env bash
# The source tarball of the dist target is the same bytes at every run:
# made from this checkout under the umask 022 and from a clone of it
# elsewhere, checked out anew, under the umask 027 on a clock 47 minutes
# ahead. Its checksum file verifies with sha256sum, and it holds the
# commit's files and nothing else under NAME-VERSION/, each member owned by
# root with the commit's time and the mode 0644, or 0755 for folders and
# programs. A copy of the commit's files that is no git checkout, with a
# build folder and Python's caches in it, packs the same way twice: the
# commit's files alone, with the NEWS' release day for their time.
#
#   tests/packaging/check-dist.sh SOURCE_DIR VERSION
set -euo pipefail
src=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "$0")" && pwd)
base=mirvola-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-dist: $*" >&2; exit 1; }
# dist SOURCE OUTPUT [WRAPPER...]: the dist target's script, run through the
# wrapper.
dist() {
    local from=$1 to=$2
    shift 2
    "$@" cmake -DSOURCE_DIR="$from" -DOUTPUT_DIR="$to" -DNAME=mirvola -DVERSION="$version" \
        -P "$here/../../cmake/Dist.cmake" >"$work/dist.log" 2>&1 \
        || { cat "$work/dist.log"; fail "the tarball was not made from $from"; }
}

commit=$(git -C "$src" rev-parse --verify HEAD)
(umask 022 && dist "$src" "$work/first")
git clone --quiet --shared --no-checkout "$src" "$work/clone"
git -C "$work/clone" checkout --quiet --detach "$commit"
(umask 027 && dist "$work/clone" "$work/second" faketime -f +47m)

first=$work/first/$base.tar.xz
cmp "$first" "$work/second/$base.tar.xz" || fail "two runs made different tarballs"
cmp "$first.sha256" "$work/second/$base.tar.xz.sha256" || fail "two runs wrote different checksums"
(cd "$work/first" && sha256sum --check --quiet "$base.tar.xz.sha256") || fail "the checksum does not verify"

git -C "$src" ls-tree -r --name-only "$commit" | sed "s|^|$base/|" | sort >"$work/committed"
tar -tJf "$first" | grep -v '/$' | sort >"$work/packed"
diff "$work/committed" "$work/packed" >&2 || fail "the tarball does not hold exactly the commit's files"

stamp=$(git -C "$src" log -1 --format=%ct "$commit")
TZ=UTC tar --numeric-owner --full-time -tvJf "$first" \
    | awk -v stamp="$(date -u -d "@$stamp" '+%F %T')" '
        { mode = substr($1, 2); want = ($1 ~ /^d/ || mode == "rwxr-xr-x") ? "rwxr-xr-x" : "rw-r--r--" }
        $2 != "0/0" || $4 " " $5 != stamp || mode != want' \
    >"$work/odd" || true
[ ! -s "$work/odd" ] || { cat "$work/odd" >&2; fail "members not root's, of the commit's time, or with other modes"; }
echo "$base.tar.xz: $(stat -c %s "$first") bytes, the same at every run, $(cut -d' ' -f1 "$first.sha256")"

# The copy is written under the umask 027, as a hardened host's chroot copy.
copy=$work/copy
mkdir "$copy"
(umask 027 && git -C "$src" archive "$commit" | tar -C "$copy" --no-same-permissions -xf -)
mkdir -p "$copy/build/package" "$copy/tests/support/__pycache__"
touch "$copy/build/package/CMakeCache.txt" "$copy/tests/support/__pycache__/atspi_client.pyc"
(umask 022 && dist "$copy" "$work/third")
(umask 002 && dist "$copy" "$work/fourth" faketime -f +47m)
copied=$work/third/$base.tar.xz
cmp "$copied" "$work/fourth/$base.tar.xz" || fail "two runs on a copy that is no checkout made different tarballs"
tar -tJf "$copied" | grep -v '/$' | sort >"$work/copied"
diff "$work/committed" "$work/copied" >&2 || fail "the tarball of a copy does not hold exactly the commit's files"
day=$(sed -n '1s/.* (\([0-9-]*\))$/\1/p' "$src/NEWS")
TZ=UTC tar --numeric-owner --full-time -tvJf "$copied" \
    | awk -v stamp="$day 00:00:00" '
        { mode = substr($1, 2); want = ($1 ~ /^d/ || mode == "rwxr-xr-x") ? "rwxr-xr-x" : "rw-r--r--" }
        $2 != "0/0" || $4 " " $5 != stamp || mode != want' \
    >"$work/odd" || true
[ ! -s "$work/odd" ] || { cat "$work/odd" >&2; fail "members of a copy's tarball not root's, of the release day, or with other modes"; }
echo "$base.tar.xz of a copy that is no checkout: $(stat -c %s "$copied") bytes, the same at every run"
