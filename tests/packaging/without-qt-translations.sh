#!/usr/bin/env bash
# Runs a command as on a system without Debian's qt6-translations-l10n: in a
# mount namespace of its own (root may make one) Qt's translations folder is
# empty. Where the folder is missing, the system is one already.
#
#   tests/packaging/without-qt-translations.sh [--translations DIR] command args...
set -euo pipefail
dir=/usr/share/qt6/translations
if [ "${1:-}" = --translations ]; then
    dir=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--translations DIR] command args..." >&2; exit 2; }
[ -d "$dir" ] || exec "$@"
# Where no private mount can be had (not root, a chroot whose root is no
# mount point, a build host that refuses namespaces or mounts, as pbuilder's
# may), nothing is run: exit code 77, which CTest takes for a skip.
hide='mount -t tmpfs -o size=64k,mode=0755 no-qt-translations "$0"'
if ! why=$(unshare --mount -- sh -c "$hide" "$dir" 2>&1); then
    echo "skipped: Qt's translations cannot be hidden here, no private mount: $why" >&2
    exit 77
fi
exec unshare --mount -- sh -c "$hide"' && exec "$@"' "$dir" "$@"
