#!/usr/bin/env bash
# The Debian package on a player's system without Qt's translations, which it
# only recommends: its files unpacked as dpkg lays them out, its program plays
# a whole game over AT-SPI, as a screen reader reaches it, on openbox, in a
# mount namespace where Qt's translations folder is empty.
#
#   tests/packaging/check-install.sh DEB
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dpkg-deb -x "$deb" "$work/root"
# The AT-SPI client starts the program by one path.
cat >"$work/mirvola" <<WRAPPER
#!/bin/sh
exec "$here/without-qt-translations.sh" "$work/root/usr/games/mirvola"
WRAPPER
chmod +x "$work/mirvola"
"$here/../support/with-x.sh" --wm --dbus -- /usr/bin/python3 "$here/../atspi/play_by_atspi.py" "$work/mirvola" \
    >"$work/play.log" 2>&1 || { cat "$work/play.log"; echo "check-install: the packaged program failed without Qt's translations" >&2; exit 1; }
tail -1 "$work/play.log"
echo "the packaged program plays a game without Qt's translations"
