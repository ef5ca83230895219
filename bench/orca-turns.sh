#!/usr/bin/env bash
# How often Orca says each move of a turn, and how soon the turn's sentence
# comes after Ctrl+Enter in its log, over turns that go on
# (bench/speech/orca_turns.py), with Orca listening on a desktop and speech
# of their own (tests/orca/with-orca.sh).
# Usage: bench/orca-turns.sh [build-dir] [turns]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
turns=${2:-20}

scripts/setup test
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target mirvola >/dev/null

# Orca says the program's sentences with a role up to Qt 6.7 and as they
# stand from 6.8 on: the script reads them by the Qt it runs on.
export MIRVOLA_QT_VERSION=${MIRVOLA_QT_VERSION:-$(/usr/lib/qt6/bin/qtpaths6 --qt-version)}
tests/orca/with-orca.sh -- /usr/bin/python3 bench/speech/orca_turns.py "$build/app/mirvola" "$turns"
