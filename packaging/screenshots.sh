#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb, with a
# window manager for the frames: the main window in play, the settings
# dialog, the result dialog and the About box.
# Usage: packaging/screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/play}
out=docs/screenshots

scripts/setup test xdotool imagemagick
cmake --preset play -B "$build" >/dev/null
cmake --build "$build" --target mirvola >/dev/null

# The rest runs on an X server of its own.
if [ -z "${MIRVOLA_ON_X:-}" ]; then
    MIRVOLA_ON_X=1 exec tests/support/with-x.sh --wm -- "$0" "$@"
fi

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# appear TITLE: the window with that title, once it is shown; fails after
# ten seconds.
appear() {
    local w
    w=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1) || true
    [ -n "$w" ] || { echo "no window '$1' within 10 s" >&2; return 1; }
    echo "$w"
}

"$build"/app/mirvola 2>/dev/null &
pids+=($!)
main=$(appear '^Мирвола$')
sleep 0.5

# The menu bar's height above the client area, whose height the main form
# fixes; the bar's own follows the font.
client_height=306
eval "$(xdotool getwindowgeometry --shell "$main")"
menu=$((HEIGHT - client_height))
click() { xdotool mousemove --window "$main" "$1" "$(($2 + menu))" click 1; sleep 0.3; }
move() { click $((152 + 32 * ($1 % 3) + 15)) $((13 + 36 * ($1 / 3) + 15)); }
next() { click 128 140; }
shot() { import -frame -window "$1" "$out/$2.png"; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
dismiss_errors() { local w; w=$(visible '^Ошибка$'); [ -z "$w" ] || { xdotool windowactivate --sync "$w" key Return; sleep 0.2; }; }

# One move into the game: a random start has at most two balls of a colour,
# so "1 red" fits and neither it nor the answer can end the game.
move 0; next
shot "$main" main-window

# The settings dialog, from the menu.
click 20 -11
xdotool key Down Down Return
settings=$(appear '^Настройка$')
sleep 0.5
shot "$settings" settings
xdotool windowactivate --sync "$settings" key alt+F4
sleep 0.3

# The About box.
click 70 -11
xdotool key Down Return
about=$(appear '^О программе$')
sleep 0.5
shot "$about" about
xdotool windowactivate --sync "$about" key Return
sleep 0.3

# Play on until a game ends, for the result dialog.
for round in $(seq 1 20); do
    for m in 0 3 6 1 4 7; do
        move $m; next; dismiss_errors
        result=$(visible '^Результат$')
        [ -z "$result" ] || break 2
    done
done
[ -n "$result" ] || { echo "no game ended" >&2; exit 1; }
sleep 0.5
shot "$result" result
xdotool windowactivate --sync "$result" key Escape
echo "screenshots in $out"
