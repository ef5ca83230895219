#!/usr/bin/env bash
# Runs a command on an X server of its own and returns the command's exit
# code:
#
#   tests/support/with-x.sh [--wm[=openbox|fluxbox|icewm|mutter|kwin_x11|i3]]
#                           [--weston=wayland|xwayland] [--mutter=wayland|xwayland]
#                           [--kwin=wayland|xwayland] [--sway=wayland|xwayland]
#                           [--dbus] [--] command args...
#
#   --wm    also runs openbox (or the window manager named), and starts the
#           command once it manages the screen (with MIRVOLA_WINDOW_MANAGER
#           set to its name and MIRVOLA_WINDOW_MANAGER_PID to its process).
#           fluxbox advertises _NET_REQUEST_FRAME_EXTENTS
#           but never answers it; mutter is GNOME's window manager on X11,
#           with its own defaults (modal dialogs not attached to their
#           parent's title bar, as GNOME Shell has them), up to mutter 48:
#           later ones are no X11 window manager; kwin_x11 is Plasma's on
#           X11; i3 tiles the main window and floats the dialogs, and tells
#           no frame extents.
#   --weston, --mutter, --kwin, --sway
#           also runs that Wayland compositor (weston, GNOME's mutter,
#           Plasma's kwin_wayland or the tiling sway, which floats dialogs
#           and refuses to run as root: run as root, the script runs it as
#           the user nobody) in a window of the X server (mutter 49
#           and later in their development kit's viewer, which sends the
#           keys typed on it on to mutter), and the command as its
#           client: on native Wayland (QT_QPA_PLATFORM=
#           wayland) or on the compositor's XWayland (DISPLAY and XAUTHORITY
#           are then XWayland's); MIRVOLA_WINDOW_MANAGER is the compositor's
#           name, MIRVOLA_SCREEN_DISPLAY the X server that shows its output,
#           for screenshots and for keys that the compositor itself takes;
#           under sway SWAYSOCK is its IPC socket, as sway tells the
#           programs it starts
#   --dbus  also runs the accessibility (AT-SPI) bus, with Qt's
#           accessibility bridge switched on
#
# Every run has a private D-Bus session bus of its own (mutter and kwin need
# one) and a private runtime directory.
#
# Qt programs it runs use that server (QT_QPA_PLATFORM=xcb), whatever the
# caller's environment says.
# Xvfb picks a free display itself, so any number of these can run at once.
# Every wait is bounded; whatever the script started is stopped by process
# id (with everything those processes started) on every way out.
set -uo pipefail

usage() {
    echo "usage: $0 [--wm[=openbox|fluxbox|icewm|mutter|kwin_x11|i3]] [--weston|--mutter|--kwin|--sway=wayland|xwayland]" \
         "[--dbus] [--] command args..." >&2
    exit 2
}

wm=0
wm_name=openbox
compositor=
client=
mutter_shown=
dbus=0
while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm=1; shift ;;
        --wm=openbox | --wm=fluxbox | --wm=icewm | --wm=mutter | --wm=kwin_x11 | --wm=i3) wm=1; wm_name=${1#--wm=}; shift ;;
        --weston=wayland | --weston=xwayland | --mutter=wayland | --mutter=xwayland | --kwin=wayland | --kwin=xwayland \
        | --sway=wayland | --sway=xwayland)
            [ -z "$compositor" ] || usage
            compositor=${1%%=*}; compositor=${compositor#--}; client=${1#*=}; shift ;;
        --dbus) dbus=1; shift ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage
[ "$wm" -eq 1 ] && [ -n "$compositor" ] && usage

# Each service is stopped with whatever it spawned (process-groups.sh).
source "$(dirname "${BASH_SOURCE[0]}")/process-groups.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/with-x.XXXXXX")

cleanup() {
    stop_groups
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "with-x.sh: $*" >&2
    exit 3
}

has_line() { [ -s "$1" ] && grep -q . "$1"; }

needs() {
    command -v "$1" >/dev/null || fail "$1 is missing (scripts/setup installs it)"
}

# What mutter offers, by its --help: up to 48 it is an X11 window manager
# too (--x11) and nests as a Wayland compositor in a window of the X server
# (--nested); from 49 on it is neither, and shows its output in its
# development kit's viewer (--devkit), a GTK program on the X server that
# takes the screen cast over PipeWire (linked by WirePlumber) and sends the
# viewer's keys and pointer back.
mutter_offers() { grep -qE -e "(^|[[:space:]])$1([[:space:]=]|\$)" <<<"$mutter_help"; }

needs Xvfb
needs dbus-daemon
if [ "$wm_name" = mutter ] || [ "$compositor" = mutter ]; then
    needs mutter
    mutter_help=$(timeout 10 mutter --help 2>&1) || fail "mutter --help did not answer: $mutter_help"
fi
if [ "$wm" -eq 1 ]; then
    needs "$wm_name"
    needs xprop
    [ "$wm_name" != mutter ] || mutter_offers --x11 \
        || fail "$(timeout 10 mutter --version 2>&1 | head -n 1) is no X11 window manager (no --x11)"
fi
case "$compositor" in
    weston) needs weston ;;
    mutter)
        needs Xwayland
        if mutter_offers --nested; then
            mutter_shown=nested
        else
            mutter_offers --devkit || fail "this mutter can neither nest nor show its development kit (--devkit)"
            mutter_shown=devkit
            needs pipewire
            needs wireplumber
            PATH="$PATH:/usr/libexec" command -v mutter-devkit >/dev/null \
                || fail "mutter-devkit is missing (scripts/setup installs mutter-dev-bin)"
        fi
        ;;
    kwin) needs kwin_wayland; needs Xwayland ;;
esac
if [ "$dbus" -eq 1 ]; then
    needs dbus-send
    launcher=$(PATH="$PATH:/usr/libexec:/usr/lib/at-spi2-core" command -v at-spi-bus-launcher) \
        || fail "at-spi-bus-launcher is missing (scripts/setup installs at-spi2-core)"
fi

# The X server writes the display it took to the file once it accepts
# connections. The development kit's viewer frames a screen of 1280x1024
# with its header bar and border, and the X server has room for all of it.
screen=1280x1024
[ "$mutter_shown" = devkit ] && screen=1600x1200
setsid Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 </dev/null &
groups+=($!)
wait_for 100 has_line "$work/display" || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb

# Private to this run: the session bus's socket, the settings back end and
# the runtime directory (the AT-SPI bus's socket, a compositor's).
mkdir -p -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export GSETTINGS_BACKEND=memory
setsid dbus-daemon --session --nofork --address="unix:path=$work/session-bus" \
    --print-address=3 3>"$work/bus-address" >"$work/dbus.log" 2>&1 </dev/null &
groups+=($!)
wait_for 100 has_line "$work/bus-address" || fail "the D-Bus session bus did not start: $(tail -n 3 "$work/dbus.log")"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus-address")"
export DBUS_SESSION_BUS_ADDRESS

if [ "$wm" -eq 1 ]; then
    case "$wm_name" in
        openbox) setsid openbox --sm-disable >"$work/wm.log" 2>&1 </dev/null & ;;
        # In a home of its own, with no wallpaper: setting one would need
        # a program that is not there, and it says so in a window.
        fluxbox) mkdir -p "$work/home/.fluxbox"
                 echo 'background: none' >"$work/home/.fluxbox/overlay"
                 echo "session.styleOverlay: $work/home/.fluxbox/overlay" >"$work/home/.fluxbox/init"
                 HOME="$work/home" setsid fluxbox -no-slit >"$work/wm.log" 2>&1 </dev/null & ;;
        # In a home of its own too: its defaults, with the task bar.
        icewm) mkdir -p "$work/home"
               HOME="$work/home" setsid icewm >"$work/wm.log" 2>&1 </dev/null & ;;
        mutter) setsid mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 </dev/null & ;;
        kwin_x11) setsid kwin_x11 --replace >"$work/wm.log" 2>&1 </dev/null & ;;
        # Its defaults but for the font, which without a configuration it
        # would have its wizard ask for; no bar, as none is configured.
        i3) echo 'font pango:monospace 8' >"$work/i3.config"
            setsid i3 -c "$work/i3.config" >"$work/wm.log" 2>&1 </dev/null & ;;
    esac
    groups+=($!)
    wm_pid=$!
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 100 wm_ready || fail "$wm_name did not take the screen: $(tail -n 3 "$work/wm.log")"
    # Tells the tests that windows get frames here, so a check that needs
    # one fails rather than skips when none comes.
    export MIRVOLA_WINDOW_MANAGER=$wm_name
    # A test may stop it for a moment (SIGSTOP, SIGCONT), as a busy window
    # manager that has not yet mapped a new window.
    export MIRVOLA_WINDOW_MANAGER_PID=$wm_pid
fi

if [ "$dbus" -eq 1 ]; then
    # Started here rather than activated by the bus, so that it is ours to
    # stop; it owns org.a11y.Bus and runs the accessibility bus.
    setsid "$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 </dev/null &
    groups+=($!)
    # Asked without activation: a launcher activated by the bus would not
    # be ours.
    a11y_ready() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
    }
    wait_for 100 a11y_ready || fail "the AT-SPI bus did not start: $(tail -n 3 "$work/at-spi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

# Each compositor's output is 1280x1024, the X server's screen or the
# development kit viewer's picture; the command is its client, natively or
# on its XWayland, whose display and authority file the compositor makes
# known in its own way.
socket=wayland-mirvola
case "$compositor" in
    weston)
        # It starts XWayland only when the first X client comes, on a
        # display it finds free and logs.
        setsid weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 \
            --socket=$socket --xwayland --idle-time=0 --log="$work/compositor.log" \
            >"$work/compositor.out" 2>&1 </dev/null &
        groups+=($!)
        compositor_ready() {
            [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q 'xserver listening on display' "$work/compositor.log" \
                && grep -q "launching '.*weston-desktop-shell'" "$work/compositor.log"
        }
        xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/compositor.log" | head -n 1; }
        xwayland_authority() { :; }
        ;;
    mutter)
        if [ "$mutter_shown" = nested ]; then
            MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 setsid mutter --nested --wayland --wayland-display=$socket \
                --sm-disable >"$work/compositor.log" 2>&1 </dev/null &
            groups+=($!)
            monitor_ready() { :; }
        else
            # The viewer asks for the monitor, at the size it is told, and
            # mutter adds it once WirePlumber has linked the viewer's stream
            # on PipeWire: only then may a client come. GTK's accessibility
            # stays off the AT-SPI bus, which is the program's.
            setsid pipewire >"$work/pipewire.log" 2>&1 </dev/null &
            groups+=($!)
            wait_for 100 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "pipewire did not start: $(tail -n 3 "$work/pipewire.log")"
            setsid wireplumber >"$work/wireplumber.log" 2>&1 </dev/null &
            groups+=($!)
            NO_AT_BRIDGE=1 GTK_A11Y=none setsid mutter --devkit --devkit-args=--monitor-size=1280x1024 \
                --wayland --wayland-display=$socket >"$work/compositor.log" 2>&1 </dev/null &
            groups+=($!)
            monitor_ready() { grep -q 'Added virtual monitor' "$work/compositor.log"; }
        fi
        xwayland_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/compositor.log" | head -n 1; }
        xwayland_authority() { ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1; }
        compositor_ready() {
            [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$(xwayland_display)" ] && [ -n "$(xwayland_authority)" ] \
                && monitor_ready \
                && DISPLAY=$(xwayland_display) XAUTHORITY=$(xwayland_authority) xprop -root >/dev/null 2>&1
        }
        ;;
    kwin)
        # /usr/bin/kwin_wayland carries a file capability, which a
        # container may refuse to exec; a plain copy has none. It starts the
        # program given to it with XWayland's display and authority.
        cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
        printf '#!/bin/sh\nprintf "%%s\\n%%s\\n" "$DISPLAY" "$XAUTHORITY" >%s.part && mv %s.part %s\n' \
            "$work/xwayland" "$work/xwayland" "$work/xwayland" >"$work/tell-xwayland"
        chmod +x "$work/tell-xwayland"
        setsid env -u QT_QPA_PLATFORM "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1280 --height 1024 \
            --xwayland --socket $socket --no-lockscreen "$work/tell-xwayland" \
            >"$work/compositor.log" 2>&1 </dev/null &
        groups+=($!)
        xwayland_display() { sed -n 1p "$work/xwayland" 2>/dev/null; }
        xwayland_authority() { sed -n 2p "$work/xwayland" 2>/dev/null; }
        compositor_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ] && has_line "$work/xwayland"; }
        ;;
    sway)
        # It refuses to run as root; as another user it has a runtime
        # directory of its own, and its XWayland lets in that user alone
        # until told otherwise. It starts XWayland at once (xwayland force)
        # and logs the display.
        run_as=()
        sway_runtime=$XDG_RUNTIME_DIR
        if [ "$(id -u)" -eq 0 ]; then
            run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
            sway_runtime=$work/sway-runtime
            mkdir -m 700 "$sway_runtime" && chown nobody:nogroup "$sway_runtime"
            chmod 755 "$work"
        fi
        printf 'xwayland force\noutput * resolution 1280x1024\n' >"$work/sway.conf"
        chmod 644 "$work/sway.conf"
        setsid "${run_as[@]}" env XDG_RUNTIME_DIR="$sway_runtime" HOME="$sway_runtime" WLR_BACKENDS=x11 \
            WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 sway -c "$work/sway.conf" -d \
            >"$work/compositor.log" 2>&1 </dev/null &
        groups+=($!)
        sway_socket() { sed -n "s/.*Running compositor on wayland display '\([^']*\)'.*/\1/p" "$work/compositor.log" | head -n 1; }
        xwayland_display() { sed -n 's/.*Starting Xwayland on \(:[0-9]*\).*/\1/p' "$work/compositor.log" | head -n 1; }
        xwayland_authority() { :; }
        sway_xwayland_open() {
            [ ${#run_as[@]} -eq 0 ] || DISPLAY=$(xwayland_display) "${run_as[@]}" xhost "+si:localuser:$(id -un)" >/dev/null 2>&1
        }
        compositor_ready() {
            [ -n "$(sway_socket)" ] && grep -q 'Xserver is ready' "$work/compositor.log" && sway_xwayland_open \
                && socket=$sway_runtime/$(sway_socket) \
                && compositor_ipc=$(find "$sway_runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit) \
                && [ -n "$compositor_ipc" ]
        }
        ;;
esac
if [ -n "$compositor" ]; then
    wait_for 150 compositor_ready || fail "$compositor did not start: $(tail -n 3 "$work/compositor.log")"
    export MIRVOLA_SCREEN_DISPLAY=$DISPLAY
    export WAYLAND_DISPLAY=$socket
    export MIRVOLA_WINDOW_MANAGER=$compositor
    # sway tells the programs it starts where its IPC socket is.
    [ -z "${compositor_ipc:-}" ] || export SWAYSOCK=$compositor_ipc
    if [ "$client" = wayland ]; then
        export QT_QPA_PLATFORM=wayland
    else
        DISPLAY=$(xwayland_display)
        export DISPLAY
        authority=$(xwayland_authority)
        [ -z "$authority" ] || export XAUTHORITY="$authority"
    fi
fi

# In a group of its own too, so that nothing it leaves running outlives it.
setsid "$@" &
groups+=($!)
status=0
wait "$!" || status=$?
# A command killed by a signal says nothing of it itself.
[ "$status" -le 128 ] || echo "with-x.sh: $1 ended on signal $((status - 128))" >&2
# A desktop that went down with the command says why in its own log.
if [ "$status" -ne 0 ] && [ -s "$work/compositor.log" ]; then
    echo "with-x.sh: the last of $compositor's log:" >&2
    tail -n 20 "$work/compositor.log" >&2
    if [ -s "$work/compositor.out" ]; then
        echo "with-x.sh: and of what $compositor wrote besides:" >&2
        tail -n 20 "$work/compositor.out" >&2
    fi
fi
exit "$status"
