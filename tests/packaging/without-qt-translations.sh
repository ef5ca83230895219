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
# Where no private mount can be had (not root, or a chroot whose root is no
# mount point), nothing is run: exit code 77, which CTest takes for a skip.
if ! why=$(unshare --mount -- true 2>&1); then
    echo "skipped: no mount namespace of its own here: $why" >&2
    exit 77
fi
exec unshare --mount -- sh -c 'mount -t tmpfs -o size=64k,mode=0755 no-qt-translations "$0" && exec "$@"' "$dir" "$@"
