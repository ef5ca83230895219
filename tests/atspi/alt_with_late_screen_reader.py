#!/usr/bin/python3
"""A lone Alt opens Мирвола's menu bar at «Игра» and stays open, and Alt
again leaves it, also when a screen reader answers every key late: once the
key is already up, and after Qt has stopped waiting for the answer. Alt in
an open menu still closes it.

    alt_with_late_screen_reader.py PATH-TO-MIRVOLA

Run it on an X server with a window manager, a D-Bus session bus and the
AT-SPI bus (tests/support/with-x.sh --wm --dbus). Keys go to the program
through xdotool. Every wait is bounded; the program and the listener are
stopped by their process ids whatever happens.
"""

import os
import selectors
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))

from atspi_client import Failure, check, descendants, key, role_name, run_on_board, states, wait_for, wait_until_active  # noqa: E402

import pyatspi  # noqa: E402

# How late the listener answers: after the keystroke is over (xdotool lets
# the key up about 20 ms after it went down), and beyond the 100 ms that
# Qt waits before it delivers the key unanswered.
LATE_S = (0.06, 0.15)
ROUNDS = 2
# How long an open menu bar must stay open: well past the late answers.
HOLD_S = 0.6
READY_S = 15.0
FIRST_FOCUS = ("push button", "Следующий ход")
MENU_BAR_AT_GAME = ("menu item", "Игра")


def focused(program):
    """{(role, name)} of what has the focus in the main window: a control, or
    the menu bar with its item or the item of its open menu."""
    return {(role_name(node), node.name) for node in descendants(program.main)
            if states(node).contains(pyatspi.STATE_FOCUSED)}


def stays(what, predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(predicate(), f"{what} did not last {seconds} s")
        time.sleep(0.05)


class LateListener:
    def __init__(self, late_s):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(here, "..", "support", "late_key_listener.py"), str(late_s)],
            stdout=subprocess.PIPE, text=True)
        with selectors.DefaultSelector() as selector:
            selector.register(self.process.stdout, selectors.EVENT_READ)
            if not selector.select(READY_S) or self.process.stdout.readline().strip() != "ready":
                self.stop()
                raise Failure(f"the late key listener did not start within {READY_S} s")

    def stop(self):
        self.process.kill()
        self.process.wait(10)


def alt_opens_and_leaves(program, late_s):
    """Each round: Alt to «Игра», which stays; Alt back to the control that
    had the focus, which keeps it."""
    listener = LateListener(late_s)
    try:
        wait_until_active("Мирвола")
        for _ in range(ROUNDS):
            key("alt")
            wait_for("the menu bar at «Игра»", lambda: MENU_BAR_AT_GAME in focused(program))
            stays("the open menu bar", lambda: MENU_BAR_AT_GAME in focused(program), HOLD_S)
            key("alt")
            wait_for("the focus back on «Следующий ход»", lambda: focused(program) == {FIRST_FOCUS})
            stays("the menu bar left", lambda: focused(program) == {FIRST_FOCUS}, HOLD_S)
        # In an open menu Alt closes it and leaves the menu bar.
        key("alt")
        wait_for("the menu bar at «Игра»", lambda: MENU_BAR_AT_GAME in focused(program))
        key("Down")
        wait_for("the «Игра» menu open", lambda: ("menu item", "Новая") in focused(program))
        key("alt")
        wait_for("the focus back on «Следующий ход»", lambda: focused(program) == {FIRST_FOCUS})
        stays("the menu closed", lambda: focused(program) == {FIRST_FOCUS}, HOLD_S)
    finally:
        listener.stop()


def main():
    steps = [(f"Alt with a screen reader {int(late * 1000)} ms late", lambda p, b, late=late: alt_opens_and_leaves(p, late))
             for late in LATE_S]
    return run_on_board(sys.argv[1], "the main window", steps)


if __name__ == "__main__":
    sys.exit(main())
