#!/usr/bin/env bash
# Run by tests/support/with-x.sh --weston=xwayland: on a Wayland desktop
# with XWayland, the program left to choose runs on X11, and a player's own
# QT_QPA_PLATFORM wins. Every wait is bounded; the program is stopped by
# its pid.
#   prefers-xwayland.sh PATH-TO-MIRVOLA
set -uo pipefail
program=$1
pid=

stop() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pid=
}
trap stop EXIT

# Whether the program shows its main window on the X server within $1
# tenths of a second.
on_x11() {
    local tenths=$1
    shift
    "$@" "$program" 2>/dev/null &
    pid=$!
    for _ in $(seq "$tenths"); do
        if xdotool search --pid "$pid" --name '^Мирвола$' >/dev/null 2>&1; then
            stop
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    stop
    return 1
}

[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] || { echo "needs weston with XWayland" >&2; exit 2; }
on_x11 150 env -u QT_QPA_PLATFORM || { echo "FAILED: left to choose, the program did not run on XWayland" >&2; exit 1; }
# On Wayland its window shows well within 3 s, but not on X.
if on_x11 30 env QT_QPA_PLATFORM=wayland; then
    echo "FAILED: QT_QPA_PLATFORM=wayland did not win" >&2
    exit 1
fi
echo "ok: XWayland when left to choose, Wayland when asked"
