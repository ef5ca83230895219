#!/usr/bin/python3
"""A key typed as soon as Мирвола's result dialog is shown to a screen
reader answers the dialog: Esc says «Нет», Enter says «Да». Games that end
at once (the computer first, one ball from a full basket) show the dialog
again and again; each time the key goes out as the dialog shows over
AT-SPI, and the dialog must take it within a bound. Also with the window
manager held up (stopped for the moment), so that the dialog is shown to
the screen reader while the window that has the focus is still the main
window it blocks: the key must still reach the dialog once it maps.

    result_dialog_keys.py PATH-TO-MIRVOLA [GAMES]

GAMES (default 20) is how many games each case plays; more makes a soak.
Run it on an X server with a window manager, a D-Bus session bus and the
AT-SPI bus (tests/support/with-x.sh --wm --dbus, which tells the window
manager's process). Keys go to the program through xdotool. Every wait is
bounded; the program is stopped by its process id and the window manager
let go again whatever happens.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from atspi_client import (  # noqa: E402
    Failure,
    SETTINGS_DIALOG,
    RESULT_DIALOG,
    act,
    check,
    checked,
    close_by_window_manager,
    descendants,
    find,
    key,
    role_name,
    run_on_board,
    text_of,
    wait_for,
    wait_until_active,
)

# How long the dialog may take to answer a key: the answer comes within
# milliseconds, the window manager's map within a frame or two.
ANSWER_S = 5.0
# Polls for the dialog as a screen reader's client would see it at once.
SHOWN_POLL_S = 0.001
# One ball from a full basket, the computer first: it fills the basket, and
# the game ends as it starts.
LAST_BALL_ON = (("Красных", "3"), ("Синих", "3"), ("Зелёных", "2"))
NEW_GAME_LINE = "Новая игра"

# (title, key, the window manager held up while the dialog shows)
CASES = (
    ("Esc as the dialog shows", "Escape", False),
    ("Enter as the dialog shows", "Return", False),
    ("Esc before the window manager maps the dialog", "Escape", True),
    ("Enter before the window manager maps the dialog", "Return", True),
)


def games_that_end_at_once(program, board):
    act(board.menu["Настройка"], "Press")
    dialog = wait_for("the settings dialog", lambda: program.window(*SETTINGS_DIALOG))
    for name, value in LAST_BALL_ON:
        box = find(dialog, "combo box", name)
        edit = next(node for node in descendants(box) if role_name(node) == "text")
        edit.queryEditableText().setTextContents(value)
        wait_for(f"«{name}» at {value}", lambda edit=edit, value=value: text_of(edit) == value)
    use = find(dialog, "check box", "Использовать настройки")
    if not checked(use):
        act(use, "Toggle")
    computer = find(dialog, "radio button", "компьютер")
    act(computer, "Toggle")
    wait_for("the settings taken", lambda: checked(use) and checked(computer))
    close_by_window_manager(program, dialog, SETTINGS_DIALOG[1])
    wait_until_active("Мирвола")


class WindowManager:
    """The window manager that with-x.sh started, held up while a dialog
    shows: it maps no window meanwhile, so the focus stays where it was."""

    def __init__(self):
        pid = os.environ.get("MIRVOLA_WINDOW_MANAGER_PID")
        if not pid:
            raise Failure("no MIRVOLA_WINDOW_MANAGER_PID: run it with tests/support/with-x.sh --wm")
        self.pid = int(pid)

    def hold(self):
        os.kill(self.pid, signal.SIGSTOP)

    def let_go(self):
        os.kill(self.pid, signal.SIGCONT)


def new_games(board):
    return text_of(board.history).split("\n").count(NEW_GAME_LINE)


def answered(program, board, name, games_shown):
    """Esc closes the dialog with «Нет»; Enter gives «Да», a new game, whose
    line comes once the dialog has gone."""
    if name == "Escape":
        return program.window(*RESULT_DIALOG) is None
    return new_games(board) > games_shown


def close_with_escape(program):
    wait_for("the result dialog", lambda: program.window(*RESULT_DIALOG))
    wait_until_active(RESULT_DIALOG[1])
    key("Escape")
    wait_for("the result dialog to close", lambda: program.window(*RESULT_DIALOG) is None)
    wait_until_active("Мирвола")


def key_as_shown(program, board, name, held_up, games):
    """Each game is started from the menu, with the window manager at rest
    before it is held up; unheld, each «Да» starts the next game itself."""
    window_manager = WindowManager() if held_up else None
    # Counted beforehand: the key goes out as the dialog shows, with no read
    # of the history in between.
    games_shown = new_games(board)
    for game in range(games):
        if window_manager:
            window_manager.hold()
        try:
            if name == "Escape" or held_up or game == 0:
                act(board.menu["Новая"], "Press")
                games_shown += 1
            wait_for("the result dialog", lambda: program.window(*RESULT_DIALOG), interval=SHOWN_POLL_S)
            key(name)
        finally:
            if window_manager:
                window_manager.let_go()
        try:
            wait_for("the answer", lambda: answered(program, board, name, games_shown), ANSWER_S, SHOWN_POLL_S)
        except Failure:
            raise Failure(f"game {game + 1}: the result dialog did not take {name} within {ANSWER_S} s") from None
        if name == "Return":
            games_shown += 1
        if name == "Escape":
            wait_until_active("Мирвола")
        elif held_up:
            # «Да» has started a game that ended at once too.
            close_with_escape(program)
    if name == "Return" and not held_up:
        close_with_escape(program)
    check(program.window(*RESULT_DIALOG) is None, "a result dialog is left open")
    return f"{games} games, each answered"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    games = int(sys.argv[2]) if len(sys.argv) == 3 else 20
    steps = [("games that end at once", games_that_end_at_once)]
    steps += [(title, lambda p, b, name=name, held=held: key_as_shown(p, b, name, held, games))
              for title, name, held in CASES]
    return run_on_board(sys.argv[1], "the main window", steps, ready=lambda: wait_until_active("Мирвола"))


if __name__ == "__main__":
    sys.exit(main())
