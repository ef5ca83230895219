#!/usr/bin/env bash
# Runs a command in a minimal chroot of another Debian release, made from
# Debian's archive, on a copy of this checkout's committed and changed files:
#
#   tests/support/in-debian.sh RELEASE [--] command args...
#
# RELEASE is a suite of the archive (trixie, unstable, ...). The chroot is
# made once with mmdebstrap (--variant=minbase) and kept in
# $MIRVOLA_CHROOTS/RELEASE (default /var/cache/mirvola/chroots), outside the
# clone, so later runs reuse it with what they installed there; a chroot
# whose making did not finish is made anew. The checkout is copied anew at
# every run to /mirvola inside the chroot, beside its builds, and the
# command runs there as root, in a mount namespace of its own with /proc,
# /sys, /dev and fresh /tmp and /run, so every mount goes when it ends;
# MIRVOLA_IN_CHROOT holds the release's name.
#
# Needs root, as making a chroot and mounting do.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 RELEASE [--] command args..." >&2; exit 2; }
release=$1
shift
[ "$1" != -- ] || shift
[ "$(id -u)" -eq 0 ] || { echo "$0: making and entering a chroot needs root" >&2; exit 2; }

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
chroots=${MIRVOLA_CHROOTS:-/var/cache/mirvola/chroots}
root=$chroots/$release
mkdir -p "$chroots"

if [ ! -e "$root/.made" ]; then
    rm -rf "$root"
    echo "Making a $release chroot in $root"
    aptopts=()
    # The archive may serve a development suite with a Release file past its
    # Valid-Until, as a mirror that lags behind does.
    case "$release" in
        unstable | sid | testing) aptopts=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
    esac
    mmdebstrap --quiet --variant=minbase --mode=root "${aptopts[@]}" \
        --include=ca-certificates "$release" "$root" http://deb.debian.org/debian
    touch "$root/.made"
fi

# The checkout as it stands, as tests/packaging/check-reproducible.sh copies
# it (files deleted but not yet committed are passed over). The builds of
# earlier runs stay, and Ninja brings them up to date by the files' times:
# so only a file whose content or mode differs from the last run's copy is
# written, with this run's time, whatever time it has in the checkout (an
# older branch, another worktree), and a file gone from the checkout goes.
copy=$root/mirvola
next=$root/mirvola.next
rm -rf "$next"
mkdir -p "$copy" "$next"
git -c safe.directory="$source_dir" -C "$source_dir" ls-files -z --cached --others --exclude-standard \
    | tar -C "$source_dir" --null --files-from=- --ignore-failed-read -cf - 2>/dev/null \
    | tar -C "$next" -xf -
(cd "$copy" && find . -path ./build -prune -o ! -type d -print0) | while IFS= read -r -d '' file; do
    [ -e "$next/$file" ] || [ -L "$next/$file" ] || rm -f "$copy/$file"
done
(cd "$next" && find . ! -type d -print0) | while IFS= read -r -d '' file; do
    if [ -L "$next/$file" ] || [ -L "$copy/$file" ] || ! cmp -s "$next/$file" "$copy/$file" \
        || [ "$(stat -c %a "$next/$file")" != "$(stat -c %a "$copy/$file")" ]; then
        mkdir -p "$(dirname "$copy/$file")"
        rm -rf "$copy/$file"
        mv "$next/$file" "$copy/$file"
        touch -h "$copy/$file"
    fi
done
rm -rf "$next"

# In the namespace the chroot's root is a mount point, so that the tests'
# own mount namespaces (unshare) can make their mounts private.
exec unshare --mount --propagation private -- bash -c '
    set -e
    root=$1
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    mount -t tmpfs -o mode=0755 run "$root/run"
    mkdir -p "$root/dev/shm"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI=$CI} MIRVOLA_IN_CHROOT="$(basename "$root")" sh -c "cd /mirvola && exec \"\$@\"" sh "$@"
' bash "$root" "$@"
