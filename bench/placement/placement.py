#!/usr/bin/python3
"""Where and how fast the dialogs of the real program open for the first
time, measured from outside as a player's desktop sees them.

    placement.py PATH-TO-MIRVOLA [ROUNDS]

Run it on a desktop started by tests/support/with-x.sh with --dbus and a
window manager (--wm[=NAME]) or weston (--weston=...). Each round starts the
program afresh, opens the About box, after a game played to its end the
result dialog, and the settings dialog (on X11 only: it closes only through
the window manager), each through AT-SPI, and prints one line a dialog,
its fields apart by tabs:

    DIALOG  OPEN-MS  DX  DY  TRANSIENT

OPEN-MS runs from the menu command (the final move for the result dialog)
until the dialog is mapped and showing. DX, DY is how far the frame stands
from where it belongs: centred on the available area of the screen, or with
its top-left corner at (192, 107) for the settings dialog. TRANSIENT tells
which window WM_TRANSIENT_FOR names: "main", "other" or "none". On native
Wayland only the time is measured ("-" in the other columns).
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))

import atspi_client  # noqa: E402
from atspi_client import (  # noqa: E402
    ABOUT_BOX,
    ABOUT_COMMAND,
    Atspi,
    CALL_TIMEOUT_MS,
    Failure,
    GLib,
    RESULT_DIALOG,
    SETTINGS_DIALOG,
    START_S,
    STEP_S,
    act,
    checked,
    close_by_window_manager,
    descendants,
    enabled,
    find,
    frame_of,
    role_name,
    run,
    wait_for,
)

# How often a wait looks, and how often while timing an opening.
WAIT_POLL_S = 0.02
POLL_S = 0.002
X11 = os.environ.get("QT_QPA_PLATFORM", "xcb") == "xcb"
WESTON = os.environ.get("MIRVOLA_WINDOW_MANAGER") == "weston"


def x_window(title, pid):
    """The program's mapped top-level X window with this title."""
    for line in run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$").split():
        return int(line)
    return None


# weston's frame window holds a shadow this wide around the frame it draws.
WESTON_SHADOW = 32


def frame_rect(window):
    """The frame around it, without the shadow weston draws."""
    x, y, width, height = frame_of(window)
    shadow = WESTON_SHADOW if WESTON else 0
    return (x + shadow, y + shadow, width - 2 * shadow, height - 2 * shadow)


def available_area():
    values = run("xprop", "-root", "_NET_WORKAREA").partition("=")[2].replace(",", " ").split()
    if len(values) >= 4:
        return tuple(int(v) for v in values[:4])
    width, height = (int(v) for v in run("xdotool", "getdisplaygeometry").split())
    return (0, 0, width, height)


def transient_for(window, main):
    value = run("xprop", "-id", str(window), "WM_TRANSIENT_FOR")
    if "window id" not in value:
        return "none"
    return "main" if int(value.split()[-1], 16) == main else "other"


class Program(atspi_client.Program):
    def __init__(self, path):
        super().__init__(path, quiet=True, interval=WAIT_POLL_S)
        self.connect(START_S)
        self.menu = {item.name: item for item in descendants(self.main) if role_name(item) == "menu item"}
        self.main_x = wait_for("the main window on X", lambda: x_window("Мирвола", self.process.pid),
                               STEP_S, WAIT_POLL_S) if X11 else None

    def opened(self, title, accessible):
        """Waits for the dialog, captioned `title` and (role, name) to AT-SPI;
        returns it, its X window and the time."""
        def shown():
            dialog = self.window(*accessible)
            if dialog is None:
                return None
            if not X11:
                return dialog, None
            window = x_window(title, self.process.pid)
            return (dialog, window) if window else None
        dialog, window = wait_for(f"«{title}»", shown, interval=POLL_S)
        return dialog, window, time.monotonic()

    def measure(self, title, accessible, started, target):
        dialog, window, mapped = self.opened(title, accessible)
        took = (mapped - started) * 1000
        if not X11:
            return dialog, f"{title}\t{took:.1f}\t-\t-\t-"
        time.sleep(0.5)  # the window manager's last word on the frame
        x, y, width, height = frame_rect(window)
        if target is None:
            ax, ay, aw, ah = available_area()
            dx = (2 * x + width - (2 * ax + aw)) / 2
            dy = (2 * y + height - (2 * ay + ah)) / 2
        else:
            dx, dy = x - target[0], y - target[1]
        return dialog, f"{title}\t{took:.1f}\t{dx:g}\t{dy:g}\t{transient_for(window, self.main_x)}"


def one_round(path):
    program = Program(path)
    lines = []
    try:
        started = time.monotonic()
        act(program.menu[ABOUT_COMMAND], "Press")
        about, line = program.measure("О программе", ABOUT_BOX, started, None)
        lines.append(line)
        act(find(about, "push button", "OK"), "Press")
        wait_for("the About box to close", lambda: program.window(*ABOUT_BOX) is None,
                 interval=WAIT_POLL_S)

        next_step = find(program.main, "push button", "Следующий ход")
        moves = [node for node in descendants(program.main) if role_name(node) == "check box"]
        for _ in range(20):
            move = next(m for m in moves if enabled(m))
            if not checked(move):
                act(move, "Toggle")
            history = find(program.main, "text", "История ходов").queryText()
            before = history.characterCount
            started = time.monotonic()
            act(next_step, "Press")
            ended = wait_for("the turn", lambda: program.window(*RESULT_DIALOG) is not None
                             or history.getText(before, -1).count("\n") >= 2 and "end", interval=POLL_S)
            if ended is True:
                result, line = program.measure("Результат", RESULT_DIALOG, started, None)
                lines.append(line)
                act(find(result, "push button", "Нет"), "Press")
                wait_for("the result dialog to close", lambda: program.window(*RESULT_DIALOG) is None,
                         interval=WAIT_POLL_S)
                break
        else:
            raise Failure("the game did not end")
        if X11:
            started = time.monotonic()
            act(program.menu["Настройка"], "Press")
            settings, line = program.measure("Настройка", SETTINGS_DIALOG, started, (192, 107))
            lines.append(line)
            if WESTON:
                # Weston has no key that closes a window.
                return lines
            close_by_window_manager(program, settings, "Настройка")
        act(program.menu["Выход"], "Press")
        status = program.process.wait(STEP_S)
        if status != 0:
            raise Failure(f"the program ended with {status}")
    finally:
        program.stop()
    return lines


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    Atspi.set_timeout(CALL_TIMEOUT_MS, int(START_S * 1000))
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    try:
        for _ in range(rounds):
            for line in one_round(sys.argv[1]):
                print(line, flush=True)
    except (Failure, GLib.Error, subprocess.TimeoutExpired) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
