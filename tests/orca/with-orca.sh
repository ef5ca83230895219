#!/usr/bin/env bash
# Runs a command with the Orca screen reader listening, and returns the
# command's exit code:
#
#   tests/orca/with-orca.sh [--] command args...
#
# Everything is private to the run: an X server with openbox, a session bus
# and the AT-SPI bus (tests/support/with-x.sh --wm --dbus), a Russian
# locale, speech-dispatcher speaking with espeak-ng into ALSA's null device,
# and Orca with default preferences writing its debug log line by line.
# The command finds the log in MIRVOLA_ORCA_LOG; every utterance is a line
# "SPEECH OUTPUT: '...'" there. Every wait is bounded, and whatever the
# script started is stopped by process id on every way out. It never
# replaces a running Orca: the one it starts is its own.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = -- ]; then
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--] command args..." >&2
    exit 2
fi

# First on a display and buses of its own.
if [ "${MIRVOLA_ORCA_INSIDE_X:-}" != 1 ]; then
    MIRVOLA_ORCA_INSIDE_X=1 exec "$here/../support/with-x.sh" --wm --dbus -- "$0" -- "$@"
fi
unset MIRVOLA_ORCA_INSIDE_X

fail() {
    echo "with-orca.sh: $*" >&2
    exit 3
}

for tool in orca speech-dispatcher script localedef; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
[ -d /usr/lib/speech-dispatcher-modules ] && [ -e /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] \
    || fail "speech-dispatcher's espeak-ng module is missing (scripts/setup installs speech-dispatcher-espeak-ng)"

# Each service is stopped with whatever it spawned.
source "$here/../support/process-groups.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/with-orca.XXXXXX")

cleanup() {
    # speech-dispatcher may crash on its way out; that is no news.
    stop_groups 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Orca refuses to start while another Orca runs for the same user, on any
# display and bus: runs of this script take turns, and one fails plainly
# when an Orca not of theirs is running. The lock goes with this script's
# process; what it starts does not hold it.
exec 9>"/tmp/mirvola-orca-$(id -u).lock"
flock -w 240 9 || fail "another run of with-orca.sh kept Orca for 240 s"
no_other_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
if command -v pgrep >/dev/null; then
    wait_for 100 no_other_orca || fail "an Orca already runs for this user, and Orca starts only once per user"
fi

# A player's Russian desktop: Orca's own words come in Russian too.
mkdir "$work/locale" "$work/home"
localedef -i ru_RU -c -f UTF-8 "$work/locale/ru_RU.UTF-8" 2>"$work/localedef.log" \
    || fail "no Russian locale: $(tail -n 3 "$work/localedef.log") (scripts/setup installs locales)"
# Set in the environment only: this shell itself has no use for it.
russian=(env LOCPATH="$work/locale" LANG=ru_RU.UTF-8 LANGUAGE=ru LC_ALL=ru_RU.UTF-8)
export HOME="$work/home"

# With its default PulseAudio output and no sound server, speech-dispatcher
# stalls and Orca freezes after its second utterance; ALSA's null device
# takes the sound instead.
cp -r /etc/speech-dispatcher "$work/speechd"
sed -i 's/^# *AudioOutputMethod .*/AudioOutputMethod "alsa"/; s/^#AddModule "espeak-ng" /AddModule "espeak-ng" /' \
    "$work/speechd/speechd.conf"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
setsid "${russian[@]}" speech-dispatcher -s -t 0 -l 1 -C "$work/speechd" -S "$work/speechd.sock" -P "$work/speechd.pid" \
    -L "$work" >"$work/speechd.out" 2>&1 </dev/null 9>&- &
groups+=($!)
speechd=$!
wait_for 100 test -S "$work/speechd.sock" || fail "speech-dispatcher did not start: $(tail -n 3 "$work/speechd.out")"

# Orca buffers its debug file; written through script's terminal with -f,
# every line reaches the log at once. script runs Orca in a session of its
# own, so its pid is recorded to stop it.
export MIRVOLA_ORCA_LOG="$work/orca.log"
setsid "${russian[@]}" script -q -f -e -c "echo \$\$ >'$work/orca.pid'; exec orca -u '$work/orca-prefs' --debug-file=/dev/stdout" \
    "$MIRVOLA_ORCA_LOG" >/dev/null 2>"$work/script.err" </dev/null 9>&- &
groups+=($!)
has_pid() { [ -s "$work/orca.pid" ]; }
wait_for 100 has_pid || fail "Orca did not start: $(tail -n 3 "$work/script.err")"
groups+=("$(cat "$work/orca.pid")")
spoke() { grep -aq "SPEECH OUTPUT" "$MIRVOLA_ORCA_LOG" 2>/dev/null; }
wait_for 300 spoke || fail "Orca said nothing within 30 s: $(tail -n 5 "$MIRVOLA_ORCA_LOG" 2>/dev/null)"

# In a group of its own too, so that nothing it leaves running outlives it.
setsid "${russian[@]}" "$@" 9>&- &
groups+=($!)
wait "$!"
status=$?
# A speech server that ended under Orca explains a silence in its log.
if ! kill -0 "$speechd" 2>/dev/null; then
    echo "with-orca.sh: speech-dispatcher ended while the command ran: $(tail -n 3 "$work/speechd.out")" >&2
fi
# MIRVOLA_ORCA_KEEP_LOG=FILE keeps Orca's log for a look afterwards.
if [ -n "${MIRVOLA_ORCA_KEEP_LOG:-}" ]; then
    cp "$MIRVOLA_ORCA_LOG" "$MIRVOLA_ORCA_KEEP_LOG"
fi
exit "$status"
