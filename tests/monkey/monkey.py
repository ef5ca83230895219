#!/usr/bin/python3
"""Random real input for Мирвола: clicks, keys, typed text, menus, the
window manager's frame buttons and Alt+F4, sent with xdotool to whatever
window of the program is on top, with checks over AT-SPI every few hundred
events.

    monkey.py PROGRAM [--seed N] [--seconds S] [--check-every N] [--log FILE]
    monkey.py PROGRAM --replay FILE

Run it on an X server with openbox, a D-Bus session bus and the AT-SPI bus
(tests/support/with-x.sh --wm --dbus). The checks:

- the program answers (over AT-SPI, within a bounded time);
- at most one of its dialogs is up, and none is iconified on its own or
  hidden while it blocks the main window;
- the balls agree with the move lines the history got since the last check;
- the move buttons are enabled exactly where a move fits.

Each event is logged as one line (kind and exact arguments), after the
seed; --replay sends a logged run's events again, in order and with the
same checks, so that a failure replays exactly (but for the random basket
the program draws at start). tests/monkey/replays/ keeps the short replays
of what it found. Every wait is bounded; the program is stopped by its pid.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import atspi_client  # noqa: E402
from atspi_client import (  # noqa: E402
    ABOUT_COMMAND,
    Atspi,
    CALL_TIMEOUT_MS,
    Failure,
    GLib,
    MOVE_LINE,
    START_S,
    basket_counts,
    check,
    colour_of,
    descendants,
    find,
    frame_of,
    geometry,
    pump,
    role_name,
    run,
    wait_for,
)

import pyatspi  # noqa: E402

ANSWER_S = 5.0
# How long the program may take to end once its main window is closed (a
# sanitizer build checks for leaks on the way out).
EXIT_S = 20.0
QUIET_S = 0.4
PAUSE_S = 0.02
POLL_S = 0.02
DIALOGS = ("О программе", "Настройка", "Результат", "Ошибка", "mirvola")
KEYS = ("Return", "Escape", "Tab", "shift+Tab", "space", "Up", "Down", "Left", "Right",
        "Delete", "BackSpace", "Home", "End", "F10", "alt+i", "alt+s")
TEXTS = ("0", "1", "2", "3", "4", "5", "6", "10", "15", "25", "-1", " 3", "2x", "4x")
MENU = {"Игра": ("Новая", "Настройка"), "Справка": (ABOUT_COMMAND,)}


# --- The program's X windows ------------------------------------------------

def windows_of(pid):
    """Its managed top-level windows: {id: (title, state)}, state being
    "normal", "iconic" or "withdrawn"."""
    found = {}
    for line in run("xdotool", "search", "--all", "--pid", str(pid), "--name", ".").split():
        window = int(line)
        title = run("xdotool", "getwindowname", str(window)).strip()
        if title not in DIALOGS and title != "Мирвола":
            continue
        state = run("xprop", "-id", str(window), "WM_STATE")
        if "Normal" in state:
            found[window] = (title, "normal")
        elif "Iconic" in state:
            found[window] = (title, "iconic")
        else:
            found[window] = (title, "withdrawn")
    return found


# --- The program over AT-SPI -----------------------------------------------

class Program(atspi_client.Program):
    def __init__(self, path, output):
        super().__init__(path, quiet=True, interval=POLL_S, output=output)

    def start(self):
        super().start()
        self.connect(START_S)
        self.history = find(self.main, "text", "История ходов")
        self.balls = list(find(self.main, "panel", "Корзина"))
        self.moves = [n for n in descendants(self.main) if role_name(n) == "check box"]
        self.main_x = wait_for("the main window on X", lambda: next(
            (w for w, (title, _) in windows_of(self.process.pid).items() if title == "Мирвола"), None),
            START_S, POLL_S)
        self.written = []
        self.baseline = self.counts()

    def counts(self):
        return basket_counts(self.balls)

    def on_insert(self, event):
        if event.source is not None and event.source == self.history:
            self.written.append(event.any_data or "")


# --- Events -----------------------------------------------------------------

def top_window(program):
    """The program's window on top: a dialog when one is up, else the main
    window; None when the program has none on screen."""
    up = {w: t for w, (t, s) in windows_of(program.process.pid).items() if s == "normal"}
    dialogs = [w for w, t in up.items() if t != "Мирвола"]
    if dialogs:
        return dialogs[-1]
    return program.main_x if program.main_x in up else None


def controls_in(program, window):
    """Screen centres of the controls a player would aim at in the window."""
    title = run("xdotool", "getwindowname", str(window)).strip()
    role = "frame" if title == "Мирвола" else None
    roots = [n for n in program.app if n is not None and n.name == title and (role is None or role_name(n) == role)]
    points = []
    for root in roots:
        for node in descendants(root):
            if role_name(node) in ("push button", "check box", "combo box", "radio button", "menu item",
                                      "text", "image", "toggle button"):
                try:
                    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                except (NotImplementedError, GLib.Error):
                    continue
                if extents.width > 0 and extents.height > 0:
                    points.append((extents.x + extents.width // 2, extents.y + extents.height // 2))
    return points


def make_event(rng, program):
    """One plausible event for the window on top, as (kind, arguments)."""
    window = top_window(program)
    if window is None:
        # All iconified: back from the task bar.
        return ("activate", [])
    x, y, width, height = geometry(window)
    roll = rng.random()
    if roll < 0.40:
        points = controls_in(program, window)
        if points and rng.random() < 0.85:
            px, py = rng.choice(points)
        else:
            px, py = x + rng.randrange(width), y + rng.randrange(height)
        return ("click", [px, py])
    if roll < 0.62:
        return ("key", [rng.choice(KEYS)])
    if roll < 0.74:
        return ("type", [rng.choice(TEXTS)])
    if roll < 0.86:
        menu = rng.choice(sorted(MENU))
        return ("menu", [menu, rng.choice(MENU[menu])])
    if roll < 0.97:
        # openbox's title bar: icon, caption, then iconify, maximise and
        # close at the right end.
        fx, fy, fwidth, _ = frame_of(window)
        title_bar = y - fy
        button = rng.choice(("iconify", "maximise", "close"))
        slot = {"close": 0, "maximise": 1, "iconify": 2}[button]
        step = max(title_bar - 4, 12)
        return ("frame", [button, fx + fwidth - 4 - step // 2 - slot * (step + 2), fy + title_bar // 2])
    return ("key", ["alt+F4"])


def ended_normally(program):
    """Whether the program, which could not be reached, has ended as a
    player ends it (exit code 0), waiting a bounded time for it: Alt+F4, the
    close button and «Выход» end it, a sanitizer build slowly."""
    try:
        return program.process.wait(EXIT_S) == 0
    except subprocess.TimeoutExpired:
        return False


def send(program, kind, args):
    if kind == "click":
        run("xdotool", "mousemove", str(args[0]), str(args[1]), "click", "1")
    elif kind == "frame":
        run("xdotool", "mousemove", str(args[1]), str(args[2]), "click", "1")
    elif kind == "key":
        run("xdotool", "key", "--clearmodifiers", args[0])
    elif kind == "type":
        run("xdotool", "type", "--delay", "10", args[0])
    elif kind == "menu":
        # The menu through the main window's menu bar, where it is on
        # screen; blocked behind a dialog as a player's click would be.
        for name in args:
            item = next((n for n in descendants(program.main) if role_name(n) == "menu item" and n.name == name), None)
            if item is None:
                return
            extents = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if extents.width <= 0:
                return
            run("xdotool", "mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2),
                "click", "1")
            time.sleep(0.1)
    elif kind == "activate":
        run("xdotool", "windowactivate", str(program.main_x))
    time.sleep(PAUSE_S)


# --- Checks -----------------------------------------------------------------

def settle(program):
    """Waits until the program has handled what was sent: no new history
    writes for a moment, within a bounded time."""
    deadline = time.monotonic() + ANSWER_S
    count = -1
    while time.monotonic() < deadline:
        time.sleep(QUIET_S)
        pump()
        if len(program.written) == count:
            return
        count = len(program.written)
    raise Failure("the program did not settle")


def check_program(program):
    check(program.process.poll() is None, f"the program ended with {program.process.returncode}")
    started = time.monotonic()
    try:
        program.main.getState()
        program.app.get_child_count()
    except GLib.Error as error:
        raise Failure(f"the program does not answer: {error.message}") from None
    check(time.monotonic() - started < ANSWER_S, "the program took too long to answer")
    settle(program)

    windows = windows_of(program.process.pid)
    main_state = windows.get(program.main_x, ("Мирвола", "withdrawn"))[1]
    dialogs = [(t, s) for w, (t, s) in windows.items() if w != program.main_x and s != "withdrawn"]
    check(len([d for d in dialogs if d[1] == "normal"]) <= 1, f"more than one dialog is up: {dialogs}")
    for title, state in dialogs:
        check(not (state == "iconic" and main_state == "normal"),
              f"«{title}» is iconified on its own while the main window is on screen")
    showing = [n.name for n in program.app if n is not None and role_name(n) in ("dialog", "alert")
               and n.getState().contains(pyatspi.STATE_SHOWING)]
    check(len(showing) <= 1, f"more than one modal window: {showing}")
    if showing:
        check(any(s != "withdrawn" for _, s in dialogs), f"«{showing[0]}» blocks the main window but is hidden")

    # The balls against the lines written since the last check. Each write
    # is read on its own: what the player types into the history comes one
    # character a write, and never makes a line.
    lines = [line.strip() for chunk in program.written for line in chunk.splitlines()]
    program.written = []
    counts = program.counts()
    new_game = max((i for i, line in enumerate(lines) if line == "Новая игра"), default=None)
    start = [0, 0, 0] if new_game is not None else list(program.baseline)
    added = [0, 0, 0]
    for line in lines[new_game + 1 if new_game is not None else 0:]:
        match = MOVE_LINE.match(line)
        if match:
            added[colour_of(match.group(3))] += int(match.group(2))
    expected = [min(start[c] + added[c], 3) for c in range(3)]
    if new_game is None:
        check(counts == expected, f"the balls show {counts}; {program.baseline} and the moves written make {expected}")
    else:
        check(all(counts[c] >= expected[c] for c in range(3)),
              f"the balls show {counts}, fewer than the moves since the new game: {added}")
    program.baseline = counts

    for index, move in enumerate(program.moves):
        colour, amount = divmod(index, 3)
        fits = counts[colour] + amount + 1 <= 3
        enabled = move.getState().contains(pyatspi.STATE_ENABLED)
        check(enabled == fits, f"«{move.name}» is {'enabled' if enabled else 'disabled'} on {counts}")


def close_everything(program):
    """Closes whatever dialog is up and ends the program with «Выход»."""
    for _ in range(10):
        if program.process.poll() is not None:
            break
        up = [w for w, (t, s) in windows_of(program.process.pid).items() if w != program.main_x and s != "withdrawn"]
        if not up:
            item = next(n for n in descendants(program.main) if role_name(n) == "menu item" and n.name == "Выход")
            actions = item.queryAction()
            actions.doAction(0)
            break
        run("xdotool", "windowactivate", "--sync", str(up[-1]))
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        time.sleep(0.3)
    try:
        status = program.process.wait(ANSWER_S * 2)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end with «Выход»") from None
    check(status == 0, f"the program ended with {status}")


# --- The run ----------------------------------------------------------------

def monkey(program_path, next_event, check_every, log, output):
    program = Program(program_path, output)
    pyatspi.Registry.registerEventListener(program.on_insert, "object:text-changed:insert")
    sent = 0
    try:
        while True:
            try:
                event = next_event(program)
                if event is None:
                    break
                kind, args = event
                print(json.dumps([kind, args], ensure_ascii=False), file=log, flush=True)
                send(program, kind, args)
                sent += 1
                if program.process.poll() is None and sent % check_every == 0:
                    check_program(program)
            except (Failure, GLib.Error):
                # What reaches a program on its way out fails; a program
                # that then ends with 0 was closed as a player closes it.
                if not ended_normally(program):
                    raise
            if program.process.poll() is not None:
                check(program.process.returncode == 0, f"the program ended with {program.process.returncode}")
                print(json.dumps(["restart", []]), file=log, flush=True)
                program.start()
        check_program(program)
        close_everything(program)
    finally:
        pyatspi.Registry.deregisterEventListener(program.on_insert, "object:text-changed:insert")
        program.stop()
    return sent


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--seconds", type=float, default=90)
    parser.add_argument("--check-every", type=int, default=100)
    parser.add_argument("--log", default=None)
    parser.add_argument("--replay", default=None)
    options = parser.parse_args()
    Atspi.set_timeout(CALL_TIMEOUT_MS, int(START_S * 1000))

    if options.replay:
        with open(options.replay, encoding="utf-8") as replay:
            recorded = [json.loads(line) for line in replay if line.strip() and not line.startswith("#")]

        replayed = iter([event for event in recorded if event[0] != "restart"])

        def next_event(_program):
            return next(replayed, None)
        what = f"replay of {options.replay} ({len(recorded)} events)"
    else:
        seed = options.seed if options.seed is not None else random.randrange(2 ** 32)
        rng = random.Random(seed)
        deadline = time.monotonic() + options.seconds

        def next_event(program):
            return make_event(rng, program) if time.monotonic() < deadline else None
        what = f"seed {seed}, {options.seconds:g} s"

    log = open(options.log, "w", encoding="utf-8") if options.log else open("/dev/null", "w")
    # What the program writes to its standard error, a sanitizer's report
    # included, kept for a failure.
    output = tempfile.TemporaryFile()
    print(f"# {what}", file=log, flush=True)
    print(f"monkey: {what}; events logged to {options.log or 'nowhere'}", flush=True)
    try:
        sent = monkey(options.program, next_event, options.check_every, log, output)
    except (Failure, GLib.Error) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        output.seek(0)
        said = [line for line in output.read().decode(errors="replace").splitlines()
                if "propagateSizeHints" not in line]
        if said:
            print("the program's last words:", *said[-40:], sep="\n  ", file=sys.stderr)
        print(f"replay: tests/support/with-x.sh --wm --dbus -- {sys.argv[0]} {options.program} --replay {options.log}"
              if options.log else "(run with --log FILE to keep the events for a replay)", file=sys.stderr)
        return 1
    finally:
        log.close()
        output.close()
    print(f"monkey: {sent} events, every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
