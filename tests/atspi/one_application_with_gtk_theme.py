#!/usr/bin/python3
"""Under Qt's GTK 3 platform theme Мирвола puts one application on the
accessibility bus, the one with its windows: GTK, which the theme starts,
adds none of its own, which a screen reader would list beside it, empty.

    one_application_with_gtk_theme.py PATH-TO-MIRVOLA

Run it on an X server with a window manager, a D-Bus session bus and the
AT-SPI bus (tests/support/with-x.sh --wm --dbus), with Qt's GTK 3 theme
installed. Every wait is bounded; the program is stopped by its process id
whatever happens.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))

from atspi_client import CALL_TIMEOUT_MS, START_S, Program, check, role_name, run_steps, wait_for  # noqa: E402

from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402


def applications_of(program):
    """The applications on the bus that the program's process put there,
    as the registry lists them, asking none of them."""
    return [app for app in pyatspi.Registry.getDesktop(0)
            if app is not None and app.get_process_id() == program.process.pid]


def holds_main_window(app):
    return any(role_name(app.getChildAtIndex(index)) == "frame" and app.getChildAtIndex(index).name == "Мирвола"
               for index in range(app.childCount))


def one_application(program):
    # GTK's bridge would have joined as the theme loaded, before Qt's bridge
    # told the main window: the registry has heard of it by then.
    wait_for("the program's main window on the bus",
             lambda: any(holds_main_window(app) for app in applications_of(program)), START_S)
    apps = applications_of(program)
    check(len(apps) == 1, f"{len(apps)} applications of the program on the bus, "
                          f"{sum(not holds_main_window(app) for app in apps)} of them without its main window")
    return f"{apps[0].childCount} windows"


def main():
    # The player's own environment, without the variable that keeps GTK's
    # bridge away: the program is to keep it away by itself.
    os.environ["QT_QPA_PLATFORMTHEME"] = "gtk3"
    os.environ.pop("NO_AT_BRIDGE", None)
    # Any call may wait no longer than CALL_TIMEOUT_MS, also while the
    # program starts: GTK's application, where there is one, is asked too.
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    program = Program(sys.argv[1])
    return run_steps(program, [("one application on the accessibility bus, with the windows",
                                lambda: one_application(program))])


if __name__ == "__main__":
    sys.exit(main())
