#!/usr/bin/env bash
# How soon and how quietly a turn is spoken: the time from Ctrl+Enter to
# the sentence's notification showing on AT-SPI against Tab's time to its
# focus event, and the program's AT-SPI events from the key to the sentence,
# over turns that go on and over games the computer ends with three balls
# (bench/speech/speech.py), on Xvfb with openbox and the AT-SPI bus.
# Usage: bench/speech.sh [build-dir] [moves] [endings]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
moves=${2:-10}
endings=${3:-5}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target mirvola >/dev/null

tests/support/with-x.sh --wm --dbus -- \
    /usr/bin/python3 bench/speech/speech.py "$build/app/mirvola" "$moves" "$endings"
