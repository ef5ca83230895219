#!/usr/bin/python3
"""Where the About box of the real program opens at its first three
showings, as the X server has it and as the program tells AT-SPI, and how
the program ends.

    showings.py PATH-TO-MIRVOLA

Run it on an X11 desktop started by tests/support/with-x.sh with --dbus.
Prints one line a showing, its fields apart by tabs:

    SHOWING  OPEN-MS  X-CLIENT-X  X-CLIENT-Y  ATSPI-X  ATSPI-Y

and last "exit CODE" after «Выход».
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))

import atspi_client  # noqa: E402
from atspi_client import ABOUT_BOX, Atspi, CALL_TIMEOUT_MS, START_S, STEP_S, act, descendants, find, role_name, run, wait_for  # noqa: E402

import pyatspi  # noqa: E402


def x_client(title, pid):
    for line in run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$").split():
        return atspi_client.geometry(int(line))[:2]
    return None


def main():
    Atspi.set_timeout(CALL_TIMEOUT_MS, int(START_S * 1000))
    program = atspi_client.Program(sys.argv[1], quiet=True, interval=0.02)
    try:
        program.connect(START_S)
        menu = {item.name: item for item in descendants(program.main) if role_name(item) == "menu item"}
        for showing in (1, 2, 3):
            started = time.monotonic()
            act(menu["О прогмамме"], "Press")
            dialog = wait_for("the About box", lambda: program.window(*ABOUT_BOX), interval=0.002)
            wait_for("its X window", lambda: x_client("О программе", program.process.pid), interval=0.002)
            took = (time.monotonic() - started) * 1000
            time.sleep(0.7)
            x, y = x_client("О программе", program.process.pid)
            extents = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(f"{showing}\t{took:.0f}\t{x}\t{y}\t{extents.x}\t{extents.y}", flush=True)
            act(find(dialog, "push button", "OK"), "Press")
            wait_for("the About box to close", lambda: program.window(*ABOUT_BOX) is None, interval=0.02)
        act(menu["Выход"], "Press")
        print(f"exit {program.process.wait(STEP_S)}")
    finally:
        program.stop()


if __name__ == "__main__":
    main()
