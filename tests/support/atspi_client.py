"""What the scripts that drive the real Мирвола from outside have in common:
reading it over AT-SPI as a screen reader does, typing into it through
xdotool as from a keyboard, and bounded waits for both.

A script imports it after putting this folder on sys.path, found from its
own location, so that it runs the same under CTest and by hand.
"""

import faulthandler
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

# A crash inside libatspi or GLib would otherwise end a script without a word.
faulthandler.enable()

# How long the program may take to show what a step leads to (generous for
# a sanitizer build), and how often a wait looks.
STEP_S = 15.0
POLL_S = 0.05
# How long the program may take to start and reach the accessibility bus.
START_S = 30.0
# Beyond it a D-Bus call fails instead of waiting libatspi's 25 s.
CALL_TIMEOUT_MS = 8000

# Each colour's stem, in the order of the basket's rows: it is in every word
# for the colour, whatever the word's case and number.
COLOURS = ("красн", "син", "зел")
# What the program's dialogs are to AT-SPI, by their captions: the About box
# is named with the program's name and version, which a screen reader says
# when it opens, and the result dialog is an alert, read out in full.
ABOUT_BOX = ("dialog", "О программе Мирвола, Версия 1.0")
RESULT_DIALOG = ("alert", "Результат")
SETTINGS_DIALOG = ("dialog", "Настройка")
# The program's own wording, misspelt as it has always been: meant as it
# stands.
ABOUT_COMMAND = "О прогмамме"
# A move as the history writes it.
MOVE_LINE = re.compile(r"^(Вы|Компьютер) : ([123]) (красный|синий|зелёный)\(х\)$")


class Failure(Exception):
    pass


# Roles by the names at-spi2-core gave them up to 2.46 (Debian 12); from
# 2.48 on a push button is named "button". The scripts name roles the old
# way on every release.
_ROLE_NAMES = {Atspi.Role.PUSH_BUTTON: "push button"}


def role_name(node):
    return _ROLE_NAMES.get(node.getRole()) or node.getRoleName()


def check(condition, message):
    if not condition:
        raise Failure(message)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def round_trip(node):
    """Returns once the program has answered a call sent after everything
    before it, and dispatches what it sent meanwhile. Its calls come to its
    event loop in their order, behind the commands that earlier calls queued
    there (RunWhenIdle): those have run by then, and the events they and the
    earlier calls sent are here before the answer."""
    try:
        node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except GLib.Error as error:
        raise Failure(f"{role_name(node)} {node.name!r} did not answer: {error.message}") from None
    pump()


def wait_for(what, predicate, seconds=STEP_S, interval=POLL_S):
    """Polls predicate until it gives a true value, and returns that; fails
    after the given time."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"not within {seconds} s: {what}")
        time.sleep(interval)


def colour_of(name):
    for colour, stem in enumerate(COLOURS):
        if stem in name:
            return colour
    raise Failure(f"no colour in {name!r}")


# --- Accessible objects -------------------------------------------------------

def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def enabled(node):
    return states(node).contains(pyatspi.STATE_ENABLED)


def checked(node):
    return states(node).contains(pyatspi.STATE_CHECKED)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if role_name(node) == role and node.name == name:
            return node
    raise Failure(f"no {role} named {name!r} under {role_name(root)} {root.name!r}")


def action_names(node):
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return []
    return [actions.getName(i) for i in range(actions.nActions)]


def act(node, name):
    """Runs the named action and returns how long the call took to answer."""
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check(name in names, f"{role_name(node)} {node.name!r} has no action {name} ({names})")
    started = time.monotonic()
    try:
        actions.doAction(names.index(name))
    except GLib.Error as error:
        raise Failure(f"{name} on {node.name!r} got no answer: {error.message}") from None
    return time.monotonic() - started


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def basket_counts(balls):
    """How many balls of each colour the basket's images say it holds."""
    counts = [0, 0, 0]
    for ball in balls:
        if ball.name.endswith(", есть"):
            counts[colour_of(ball.name)] += 1
    return counts


def ball_names(counts):
    """No colon: a screen reader would say it as a word."""
    words = ("красный", "синий", "зелёный")
    return [
        f"{words[c]} шар {k + 1}, {'есть' if k < counts[c] else 'нет'}" for c in range(3) for k in range(3)
    ]


def result_headline(dialog, outcome):
    """The result dialog's headline as a screen reader reads it: the last
    turn, then the outcome shown."""
    for node in descendants(dialog):
        if role_name(node) == "label" and node.name.endswith(outcome):
            return node.name
    raise Failure(f"no headline {outcome!r} in the result dialog")


def check_last_turn_in_headline(headline, counts):
    """The headline says the turn that ended the game, with the full basket."""
    full = f"В корзине красных {counts[0]} из 3, синих {counts[1]}, зелёных {counts[2]}."
    check(headline.startswith(("Вы положили ", "Новая игра. ", "Компьютер положил ")) and full in headline,
          f"the headline does not say the last turn: {headline!r}")


class Program:
    """The program, started afresh, and its windows on the accessibility
    bus. It is stopped by its process id."""

    def __init__(self, path, quiet=False, interval=POLL_S, output=None):
        """quiet drops what the program writes to its standard error;
        output, an open file, keeps it there instead."""
        self.path = path
        self.quiet = quiet
        self.output = output
        self.interval = interval
        self.process = None
        self.app = None
        self.main = None
        self.start()

    def start(self):
        errors = self.output if self.output is not None else subprocess.DEVNULL if self.quiet else None
        self.process = subprocess.Popen([self.path], stderr=errors)

    def connect(self, seconds=START_S):
        """Waits for the program on the bus and for its main window."""
        self.app = wait_for("the program on the accessibility bus", self._find_app, seconds, self.interval)
        # Every read goes to the program: names and states change under us.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.main = wait_for("the main window", lambda: self.window("frame", "Мирвола"), seconds, self.interval)

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, role, name):
        """Its top-level window with this role and name, if showing."""
        for node in self.app:
            if node is not None and role_name(node) == role and node.name == name and showing(node):
                return node
        return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(10)


class Board:
    """The main window's controls, found by role and name."""

    def __init__(self, main):
        self.main = main
        self.frame = find(main, "panel", "Корзина")
        self.next_step = find(main, "push button", "Следующий ход")
        self.history = find(main, "text", "История ходов")
        self.moves = [node for node in descendants(main) if role_name(node) == "check box"]
        self.balls = list(self.frame)
        self.menu = {}
        for item in descendants(main):
            if role_name(item) == "menu item":
                self.menu[item.name] = item

    def counts(self):
        return basket_counts(self.balls)

    def snapshot(self):
        """What a screen reader can read of the board and the game."""
        return (
            text_of(self.history),
            [ball.name for ball in self.balls],
            [(move.name, enabled(move), checked(move)) for move in self.moves],
            enabled(self.next_step),
        )


def check_history_has_focus(board):
    """Focus and caret go to the end of the history after every write."""
    check(states(board.history).contains(pyatspi.STATE_FOCUSED), "the history lost the focus")
    text = board.history.queryText()
    check(text.caretOffset == text.characterCount, "the caret is not at the end of the history")


def close_by_window_manager(program, dialog, name):
    """Closes the dialog with the window manager's Alt+F4, typed through
    AT-SPI's own keyboard once the dialog is active."""
    dialog.queryComponent().grabFocus()
    wait_for(f"«{name}» to be active", lambda: states(dialog).contains(pyatspi.STATE_ACTIVE),
             interval=program.interval)
    alt = 64
    pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(70, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_RELEASE)
    wait_for(f"«{name}» to close", lambda: program.window("dialog", name) is None, interval=program.interval)


def leave_by_menu(program, board):
    """«Выход» ends the program, with exit code 0."""
    act(board.menu["Выход"], "Press")
    try:
        status = program.process.wait(STEP_S)
    except subprocess.TimeoutExpired:
        raise Failure("«Выход» did not end the program") from None
    check(status == 0, f"the program ended with {status}")


# --- The X side ---------------------------------------------------------------

def run(*command):
    """The command's output; it must answer within 10 s."""
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=10).stdout
    except subprocess.TimeoutExpired:
        raise Failure(f"{command[0]} did not answer: {' '.join(command)}") from None


def key(*keys):
    """Types the keys into the focused window; returns when they were sent."""
    sent = time.time()
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True, timeout=10)
    return sent


def active_window_name():
    result = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True, timeout=10)
    return result.stdout.strip() if result.returncode == 0 else None


def wait_until_active(name, seconds=START_S, interval=POLL_S):
    """Keys go to the active window: waits for this one to be it."""
    wait_for(f"«{name}» to be the active window", lambda: active_window_name() == name, seconds, interval)


def geometry(window):
    """An X window's (x, y, width, height) on the screen."""
    info = {}
    for line in run("xwininfo", "-id", str(window)).splitlines():
        field, _, value = line.strip().partition(":")
        info[field] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


def frame_of(window):
    """The geometry of the window manager's frame around an X window: the
    child of the root that holds it."""
    while True:
        tree = run("xwininfo", "-tree", "-id", str(window))
        parent = next((line for line in tree.splitlines() if line.strip().startswith("Parent window id")), "")
        if "(the root window)" in parent or not parent:
            return geometry(window)
        window = int(parent.split()[3], 16)


# --- The run ------------------------------------------------------------------

def run_steps(program, steps, start=None):
    """Runs start, a (title, what to do) that is no step of its own, then
    each (title, step) in turn, and prints "ok: TITLE" for each, with what
    the step returns in brackets. The program is stopped whatever happens.
    Returns the script's exit status."""
    title = start[0] if start else steps[0][0]
    try:
        if start:
            start[1]()
        for title, step in steps:
            note = step()
            print(f"ok: {title}" + (f" ({note})" if note else ""), flush=True)
    except (Failure, GLib.Error, subprocess.SubprocessError) as error:
        print(f"FAILED: {title}: {error}", file=sys.stderr)
        return 1
    finally:
        program.stop()
    print(f"{len(steps)} passed, 0 failed")
    return 0


def run_on_board(path, finding, steps, ready=lambda: None):
    """Starts the program at path, finds its main window's controls (the
    stage titled finding; ready() ends it), then runs each (title, step) as
    run_steps does, the step called with the program and its Board."""
    Atspi.set_timeout(CALL_TIMEOUT_MS, int(START_S * 1000))
    program = Program(path)
    board = None

    def find_board():
        nonlocal board
        program.connect(START_S)
        board = Board(program.main)
        ready()

    def with_board(step):
        return lambda: step(program, board)

    return run_steps(program, [(title, with_board(step)) for title, step in steps], start=(finding, find_board))
