# Sourced by the scripts that run the program on a display of their own.
# start_xvfb WxH: starts Xvfb on a display that no other server holds, waits
# until it accepts clients, exports DISPLAY and adds its pid to `pids`,
# which the caller's EXIT trap stops.
start_xvfb() {
    local dir number
    dir=$(mktemp -d)
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    pids+=($!)
    # Xvfb writes the display's number once it is ready for clients.
    if ! read -r -t 10 number <"$dir/display"; then
        rm -r "$dir"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -r "$dir"
    export DISPLAY=:$number
    unset QT_QPA_PLATFORM
}

# start_openbox: starts openbox on $DISPLAY and waits until it manages the
# screen.
start_openbox() {
    openbox >/dev/null 2>&1 &
    pids+=($!)
    local i
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    return 1
}

# ensure_packages PACKAGE...: installs the Debian packages among them that
# are missing (scripts/setup knows only the game's and the tests' own).
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
