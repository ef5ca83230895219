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

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

STEP_S = 15.0
POLL_S = 0.002
X11 = os.environ.get("QT_QPA_PLATFORM", "xcb") == "xcb"
WESTON = os.environ.get("MIRVOLA_WINDOW_MANAGER") == "weston"


class Failure(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, predicate, seconds=STEP_S, interval=0.02):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"not within {seconds} s: {what}")
        time.sleep(interval)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    raise Failure(f"no {role} named {name!r}")


def press(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index(action))


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=10).stdout


def x_window(title, pid):
    """The program's mapped top-level X window with this title."""
    for line in run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$").split():
        return int(line)
    return None


def tree_info(window):
    info = {}
    for line in run("xwininfo", "-id", str(window)).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    parent = run("xwininfo", "-tree", "-id", str(window))
    info["parent"] = next(
        (line.split()[3] for line in parent.splitlines() if line.strip().startswith("Parent window id")), "")
    info["root"] = "(the root window)" in next(
        (line for line in parent.splitlines() if line.strip().startswith("Parent window id")), "")
    return info


# weston's frame window holds a shadow this wide around the frame it draws.
WESTON_SHADOW = 32


def frame_rect(window):
    """The outermost window that holds it below the root: the frame."""
    info = tree_info(window)
    while not info["root"]:
        window = int(info["parent"], 16)
        info = tree_info(window)
    shadow = WESTON_SHADOW if WESTON else 0
    return (int(info["Absolute upper-left X"]) + shadow, int(info["Absolute upper-left Y"]) + shadow,
            int(info["Width"]) - 2 * shadow, int(info["Height"]) - 2 * shadow)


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


class Program:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stderr=subprocess.DEVNULL)
        self.app = wait_for("the program on the accessibility bus", self._find_app, 30)
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.main = wait_for("the main window", lambda: self.window("frame", "Мирвола"), 30)
        self.menu = {item.name: item for item in descendants(self.main) if item.getRoleName() == "menu item"}
        self.main_x = wait_for("the main window on X", lambda: x_window("Мирвола", self.process.pid)) if X11 else None

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, role, name):
        for node in self.app:
            if node is not None and node.getRoleName() == role and node.name == name \
                    and node.getState().contains(pyatspi.STATE_SHOWING):
                return node
        return None

    def opened(self, title):
        """Waits for the dialog; returns it, its X window and the time."""
        def shown():
            dialog = self.window("dialog", title)
            if dialog is None:
                return None
            if not X11:
                return dialog, None
            window = x_window(title, self.process.pid)
            return (dialog, window) if window else None
        dialog, window = wait_for(f"«{title}»", shown, interval=POLL_S)
        return dialog, window, time.monotonic()

    def measure(self, title, started, target):
        dialog, window, mapped = self.opened(title)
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

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(10)


def close_by_window_manager(dialog, title, program):
    dialog.queryComponent().grabFocus()
    wait_for(f"«{title}» active", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
    pyatspi.Registry.generateKeyboardEvent(64, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(70, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(64, None, pyatspi.KEY_RELEASE)
    wait_for(f"«{title}» to close", lambda: program.window("dialog", title) is None)


def one_round(path):
    program = Program(path)
    lines = []
    try:
        started = time.monotonic()
        press(program.menu["О прогмамме"], "Press")
        about, line = program.measure("О программе", started, None)
        lines.append(line)
        press(find(about, "push button", "OK"), "Press")
        wait_for("the About box to close", lambda: program.window("dialog", "О программе") is None)

        next_step = find(program.main, "push button", "Следующий ход")
        moves = [node for node in descendants(program.main) if node.getRoleName() == "check box"]
        for _ in range(20):
            move = next(m for m in moves if enabled(m))
            if not move.getState().contains(pyatspi.STATE_CHECKED):
                press(move, "Toggle")
            history = find(program.main, "text", "История ходов").queryText()
            before = history.characterCount
            started = time.monotonic()
            press(next_step, "Press")
            ended = wait_for("the turn", lambda: program.window("dialog", "Результат") is not None
                             or history.getText(before, -1).count("\n") >= 2 and "end", interval=POLL_S)
            if ended is True:
                result, line = program.measure("Результат", started, None)
                lines.append(line)
                press(find(result, "push button", "Нет"), "Press")
                wait_for("the result dialog to close", lambda: program.window("dialog", "Результат") is None)
                break
        else:
            raise Failure("the game did not end")
        if X11:
            started = time.monotonic()
            press(program.menu["Настройка"], "Press")
            settings, line = program.measure("Настройка", started, (192, 107))
            lines.append(line)
            if WESTON:
                # Weston has no key that closes a window.
                return lines
            close_by_window_manager(settings, "Настройка", program)
        press(program.menu["Выход"], "Press")
        status = program.process.wait(STEP_S)
        if status != 0:
            raise Failure(f"the program ended with {status}")
    finally:
        program.stop()
    return lines


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    Atspi.set_timeout(8000, 30000)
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
