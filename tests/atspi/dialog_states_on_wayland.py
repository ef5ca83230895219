#!/usr/bin/env python3
"""The real program on weston's native Wayland, its dialogs maximised and
made full screen again and again by the compositor's own keys: each dialog
comes back in its normal size, active and modal, every time, the program
goes on and ends with «Выход» and exit code 0.

weston's keys reach it through the X server that shows weston's output;
its pointer does not, so minimising (Qt's title bar) is left to the window
tests, and so is the settings dialog, which closes only by its close box.

Usage (under tests/support/with-x.sh --weston=wayland --dbus):
    dialog_states_on_wayland.py PROGRAM [ROUNDS]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_client import (  # noqa: E402
    ABOUT_BOX, ABOUT_COMMAND, RESULT_DIALOG, STEP_S, Failure, act, check, checked, enabled, find, leave_by_menu, pump,
    run_on_board, states, wait_for,
)

import pyatspi  # noqa: E402

ERROR_BOX = ("alert", "Ошибка")
# weston's desktop shell: maximise and full screen toggle the focused window.
COMPOSITOR_KEYS = (("maximise", "super+shift+m"), ("full screen", "super+shift+f"))


class Showings:
    """Counts how often each of the program's windows shows: a dialog that
    was hidden and shown again shows anew. Told by the toolkit as the window
    shows; its activation is not the sign, as a compositor may hand the
    keyboard back to a surface shown again so fast that the window was
    never told it lost it."""

    def __init__(self):
        self.count = {}
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:showing")

    def on_event(self, event):
        if event.source is not None and event.detail1 == 1:
            self.count[event.source.name] = self.count.get(event.source.name, 0) + 1

    def of(self, name):
        pump()
        return self.count.get(name, 0)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, "object:state-changed:showing")


def compositor_key(keys):
    display = os.environ.get("MIRVOLA_SCREEN_DISPLAY")
    check(display, "MIRVOLA_SCREEN_DISPLAY is not set: run under with-x.sh --weston=wayland")
    subprocess.run(["xdotool", "key", keys], env={**os.environ, "DISPLAY": display}, check=True, timeout=10)


def size_of(node):
    extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return extents.width, extents.height


def active(program, window):
    return lambda: (program.window(*window) if program.window(*window) is not None
                    and states(program.window(*window)).contains(pyatspi.STATE_ACTIVE) else None)


def describe(program, window):
    """What the desktop shows of the dialog and the main window now."""
    def one(name, node):
        if node is None:
            return f"{name}: none"
        names = [pyatspi.stateToString(state) for state in states(node).getStates()
                 if state in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE, pyatspi.STATE_MODAL)]
        return f"{name}: {size_of(node)}, {' '.join(names) or 'no state'}"
    return "; ".join((one(f"«{window[1]}»", program.window(*window)), one("main window", program.main)))


def shake(program, showings, window, rounds):
    """Maximises and then fills the screen with the dialog `rounds` times
    each; returns what was asked."""
    dialog = wait_for(f"«{window[1]}» to be active", active(program, window))
    size = size_of(dialog)
    for what, keys in COMPOSITOR_KEYS:
        for turn in range(1, rounds + 1):
            seen = showings.of(window[1])
            compositor_key(keys)
            # Hidden and shown again, as a new window.
            try:
                wait_for(f"«{window[1]}» to come back after {what}", lambda: showings.of(window[1]) > seen)
            except Failure as failure:
                raise Failure(f"{failure} (request {turn} of {rounds}; {describe(program, window)})") from None
            dialog = wait_for(f"«{window[1]}» to be active after {what}", active(program, window))
            check(size_of(dialog) == size, f"«{window[1]}» is {size_of(dialog)} after {what}, not {size}")
            check(program.process.poll() is None, f"the program ended with {program.process.returncode}")
            check(states(program.main).contains(pyatspi.STATE_SHOWING), "the main window went")
    return dialog, f"{rounds} × {len(COMPOSITOR_KEYS)} requests"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    showings = Showings()

    def about_box(program, board):
        act(board.menu[ABOUT_COMMAND], "Press")
        dialog, note = shake(program, showings, ABOUT_BOX, rounds)
        act(find(dialog, "push button", "OK"), "Press")
        wait_for("the About box to close", lambda: program.window(*ABOUT_BOX) is None)
        return note

    def message_box(program, board):
        # No move is chosen yet.
        act(board.next_step, "Press")
        dialog, note = shake(program, showings, ERROR_BOX, rounds)
        act(find(dialog, "push button", "OK"), "Press")
        wait_for("the message box to close", lambda: program.window(*ERROR_BOX) is None)
        return note

    def result_dialog(program, board):
        for _ in range(10):
            if program.window(*RESULT_DIALOG) is not None:
                break
            move = next((m for m in board.moves if enabled(m)), None)
            check(move is not None, "no move left to play")
            if not checked(move):
                act(move, "Toggle")
            act(board.next_step, "Press")
            wait_for("the move to be played", lambda: program.window(*RESULT_DIALOG) is not None
                     or not checked(move) or not enabled(move) or enabled(board.next_step), seconds=STEP_S)
        dialog, note = shake(program, showings, RESULT_DIALOG, rounds)
        act(find(dialog, "push button", "Нет"), "Press")
        wait_for("the result dialog to close", lambda: program.window(*RESULT_DIALOG) is None)
        return note

    steps = [
        ("the About box, maximised and full screen", about_box),
        ("the message box, maximised and full screen", message_box),
        ("the result dialog, maximised and full screen", result_dialog),
        ("«Выход» ends the program with 0", leave_by_menu),
    ]
    try:
        return run_on_board(sys.argv[1], "finding the main window's controls", steps)
    finally:
        showings.close()


if __name__ == "__main__":
    sys.exit(main())
