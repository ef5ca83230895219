#!/usr/bin/python3
"""Plays a whole game of Мирвола by keys alone, as a keyboard player does,
and reads the game back through AT-SPI: the history, the balls, the move
buttons and the result dialog.

    play_by_keys.py PATH-TO-MIRVOLA

Run it on an X server with a window manager, a D-Bus session bus and the
AT-SPI bus (tests/support/with-x.sh --wm --dbus). Keys go to the program
through xdotool, as from a keyboard; nothing is clicked or invoked over
AT-SPI. Every wait is bounded; the program is stopped by its process id
whatever happens.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from atspi_client import (  # noqa: E402
    MOVE_LINE,
    Atspi,
    ball_names,
    check,
    check_history_has_focus,
    check_last_turn_in_headline,
    checked,
    colour_of,
    enabled,
    key,
    pump,
    result_headline,
    round_trip,
    run_on_board,
    states,
    text_of,
    wait_for,
    wait_until_active,
)

import pyatspi  # noqa: E402

# How long to watch for something that must not happen.
QUIET_S = 0.5


class Switches:
    """What a screen reader is told of «Следующий ход» being switched on
    or off: each state change, as (its kind, on or off), in order."""

    KINDS = ("object:state-changed:enabled", "object:state-changed:sensitive")

    def __init__(self, button):
        self.button = button
        self.told = []
        self.listener = Atspi.EventListener.new(self._arrived)
        for kind in self.KINDS:
            self.listener.register(kind)

    def _arrived(self, event):
        if event.source == self.button:
            self.told.append((event.type, event.detail1))

    def take(self):
        """What was told since the last time."""
        pump()
        told, self.told = self.told, []
        return told


def move_key(index):
    return f"ctrl+{index + 1}"


def check_keys_are_told(board):
    """Each move button tells its key as the binding of its action, once:
    not again in its description; so does «Следующий ход»."""
    for index, move in enumerate(board.moves):
        if not enabled(move):
            continue
        actions = move.queryAction()
        bindings = [actions.getKeyBinding(i) for i in range(actions.nActions)]
        check(f"Ctrl+{index + 1}" in bindings, f"{move.name!r} tells the keys {bindings}")
        check(f"Ctrl+{index + 1}" not in move.description, f"{move.name!r} tells its key again: {move.description!r}")
    actions = board.next_step.queryAction()
    bindings = [actions.getKeyBinding(i) for i in range(actions.nActions)]
    check("Ctrl+Enter" in bindings, f"«Следующий ход» tells the keys {bindings}")
    check("Ctrl+Enter" not in board.next_step.description,
          f"«Следующий ход» tells its key again: {board.next_step.description!r}")
    check(states(board.next_step).contains(pyatspi.STATE_IS_DEFAULT), "«Следующий ход» is not the default button")


def still(board, what):
    """The board and the history stay as they are for a moment."""
    before = board.snapshot()
    time.sleep(QUIET_S)
    pump()
    check(board.snapshot() == before, what)


def check_barred_key(board):
    """The key of a barred move does nothing, and types nothing into the
    history."""
    barred = next((i for i, m in enumerate(board.moves) if not enabled(m)), None)
    if barred is None:
        return
    check(board.moves[barred].name.startswith("нельзя "), f"a barred move is named {board.moves[barred].name!r}")
    key(move_key(barred))
    still(board, f"the barred move's key {move_key(barred)} changed something")


def check_history_keeps_its_keys(board):
    """Enter typed into the history is a line break there, not a move;
    the player's Undo takes it back."""
    before = board.snapshot()
    key("Return")
    wait_for("the line break", lambda: text_of(board.history) == before[0] + "\n")
    check(board.snapshot()[1:] == before[1:], "Enter in the history played a move")
    key("ctrl+z")
    wait_for("the line break undone", lambda: text_of(board.history) == before[0])


def play_turn(mirvola, board, counts, switches):
    index = next(i for i, m in enumerate(board.moves) if enabled(m))
    key(move_key(index))
    wait_for(f"{board.moves[index].name!r} to be chosen", lambda: checked(board.moves[index]))
    check(sum(checked(m) for m in board.moves) == 1, "more than one move is chosen")
    before = text_of(board.history)
    switches.take()
    key("ctrl+Return")

    def written():
        if mirvola.window("alert", "Результат"):
            return True
        lines = text_of(board.history)[len(before):].splitlines()
        return len(lines) >= 2 and lines[1].startswith("Компьютер")

    wait_for("the player's and the computer's lines", written)
    ended = mirvola.window("alert", "Результат") is not None
    lines = text_of(board.history)[len(before):].splitlines()
    played = [m for m in (MOVE_LINE.match(line) for line in lines) if m]
    amount, colour = index % 3 + 1, index // 3
    check(played and played[0].groups() == ("Вы", str(amount), ("красный", "синий", "зелёный")[colour]),
          f"the player's line for {move_key(index)}: {lines}")
    for match in played:
        counts[colour_of(match.group(3))] += int(match.group(2))
    check(board.counts() == counts, f"the balls say {board.counts()}, the history {counts}")
    check([ball.name for ball in board.balls] == ball_names(counts), "ball names")
    spoken = f"красных {counts[0]} из 3, синих {counts[1]}, зелёных {counts[2]}"
    check(board.frame.description == spoken, f"the board says {board.frame.description!r}, not {spoken!r}")
    check(checked(board.moves[index]), "the chosen move did not stay chosen")
    if not ended:
        check_history_has_focus(board)
    # Off while the computer moved and on again, or on as the result shows:
    # nothing a screen reader is to hear.
    round_trip(board.next_step)
    told = switches.take()
    check(not told, f"«Следующий ход» was told switched within the turn: {told}")
    check(enabled(board.next_step), "«Следующий ход» is off after the turn")
    return lines, ended


def play_game(mirvola, board, switches):
    counts = board.counts()
    check_keys_are_told(board)
    ended = False
    turns = 0
    while not ended:
        turns += 1
        check(turns <= 20, "the game did not end")
        lines, ended = play_turn(mirvola, board, counts, switches)
        if not ended:
            check_barred_key(board)
            if turns == 1:
                check_history_keeps_its_keys(board)
    check(counts == [3, 3, 3], f"the game ended on {counts}")
    return "Вы выиграли!" if lines[-2] == "Вы выиграли !!!!!!!" else "Вы проиграли."


def check_result(mirvola, board, outcome, switches):
    dialog = wait_for("the result dialog", lambda: mirvola.window("alert", "Результат"))
    check_last_turn_in_headline(result_headline(dialog, outcome), board.counts())
    wait_until_active("Результат")
    before = text_of(board.history)
    # The move keys do nothing behind it (Ctrl+Enter there is the dialog's
    # own: it presses the focused button, as Enter does).
    key(*[move_key(i) for i in range(9)])
    time.sleep(QUIET_S)
    pump()
    check(text_of(board.history) == before, "a key acted behind the result dialog")
    check(not switches.take(), "«Следующий ход» was told switched behind the result dialog")
    key("Escape")
    wait_for("the result dialog to close", lambda: mirvola.window("alert", "Результат") is None)
    check(not enabled(board.next_step), "«Следующий ход» is enabled after «Нет»")
    # Off once the game is over, and told so once.
    off = [(kind, 0) for kind in Switches.KINDS]
    told = []
    wait_for("«Следующий ход» to be told off", lambda: told.extend(switches.take()) or len(told) >= len(off))
    round_trip(board.next_step)
    told.extend(switches.take())
    check(sorted(told) == off, f"«Следующий ход» was told {told} as the game ended")
    wait_until_active("Мирвола")
    key("ctrl+Return")
    still(board, "Ctrl+Enter played after the game was over")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    outcome = []
    switches = []

    def whole_game(mirvola, board):
        switches.append(Switches(board.next_step))
        outcome.append(play_game(mirvola, board, switches[0]))

    steps = [
        ("a whole game by keys", whole_game),
        ("the result dialog by keys", lambda mirvola, board: check_result(mirvola, board, outcome[0], switches[0])),
    ]
    return run_on_board(sys.argv[1], "finding the main window", steps, ready=lambda: wait_until_active("Мирвола"))

if __name__ == "__main__":
    sys.exit(main())
