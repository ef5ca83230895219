#!/usr/bin/python3
"""Plays Мирвола the way a screen reader does: the real program, with its
accessibility bridge on, driven and read through AT-SPI alone.

    play_by_atspi.py PATH-TO-MIRVOLA

Run it on an X server with a window manager, a D-Bus session bus and the
AT-SPI bus (tests/support/with-x.sh --wm --dbus). Every wait is bounded; the
program is stopped by its process id whatever happens.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from atspi_client import (  # noqa: E402
    ABOUT_BOX,
    ABOUT_COMMAND,
    MOVE_LINE,
    RESULT_DIALOG,
    act,
    action_names,
    ball_names,
    check,
    check_history_has_focus,
    check_last_turn_in_headline,
    checked,
    close_by_window_manager,
    colour_of,
    descendants,
    enabled,
    find,
    leave_by_menu,
    result_headline,
    role_name,
    round_trip,
    run_on_board,
    showing,
    states,
    text_of,
    wait_for,
)

import pyatspi  # noqa: E402

# A call that opens a window must still answer within this.
ACTION_ANSWER_S = 2.0


def act_and_answer(node, name):
    took = act(node, name)
    check(took < ACTION_ANSWER_S, f"{name} on {node.name!r} answered after {took:.1f} s")


def check_named(window):
    """No control that a screen reader stops at is left without a name. A
    label is read by its text (the About box has an empty one)."""
    silent = {"filler", "separator", "label"}
    for node in descendants(window):
        if not showing(node):
            continue
        role = role_name(node)
        reachable = (
            states(node).contains(pyatspi.STATE_FOCUSABLE) or action_names(node) or role not in silent
        )
        check(not reachable or node.name, f"a {role} in {window.name!r} has no name")


def check_main_window(mirvola, board):
    expected = [
        ("menu bar", "Главное меню"),
        ("menu item", "Игра"),
        ("popup menu", "Игра"),
        ("menu item", "Новая"),
        ("menu item", "Настройка"),
        ("menu item", "Выход"),
        ("menu item", "Справка"),
        ("popup menu", "Справка"),
        ("menu item", ABOUT_COMMAND),
        ("push button", "Следующий ход"),
        ("text", "История ходов"),
        ("panel", "Корзина"),
    ]
    for role, name in expected:
        find(board.main, role, name)
    words = (("красный", "красных", "красных"), ("синий", "синих", "синих"), ("зелёный", "зелёных", "зелёных"))
    # A barred move is named so.
    check(
        [move.name for move in board.moves]
        == [
            ("" if enabled(move) else "нельзя ") + f"добавить {a + 1} {words[c][a]}"
            for move, (c, a) in zip(board.moves, [(c, a) for c in range(3) for a in range(3)])
        ],
        f"move buttons: {[(move.name, enabled(move)) for move in board.moves]}",
    )
    for move in board.moves:
        check(not states(move).contains(pyatspi.STATE_FOCUSABLE), f"{move.name!r} takes focus")
        check(action_names(move) == (["Toggle"] if enabled(move) else []), f"{move.name!r}: {action_names(move)}")
    # The balls: images inside the board, read with their names.
    check(len(board.balls) == 9, f"the board holds {len(board.balls)} objects")
    for ball in board.balls:
        check(role_name(ball) == "image", f"{ball.name!r} is a {role_name(ball)}")
    counts = board.counts()
    check(all(0 <= n <= 2 for n in counts), f"start counts {counts}")
    check([ball.name for ball in board.balls] == ball_names(counts), "ball names")
    check_named(board.main)


class NameChanges:
    """Counts the name changes the program announces for the balls."""

    def __init__(self):
        self.count = 0
        pyatspi.Registry.registerEventListener(self.on_event, "object:property-change:accessible-name")

    def on_event(self, event):
        if event.source is not None and role_name(event.source) == "image":
            self.count += 1

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, "object:property-change:accessible-name")


def play_turn(mirvola, board, counts):
    """Plays one enabled move; returns the lines it wrote and whether the
    game has ended."""
    move = next((m for m in board.moves if enabled(m)), None)
    check(move is not None, f"no move to play on {counts}")
    if not checked(move):
        act(move, "Toggle")
    check(checked(move), f"{move.name!r} did not stay pressed")
    before = text_of(board.history)
    act_and_answer(board.next_step, "Press")

    def written():
        if mirvola.window(*RESULT_DIALOG):
            return True
        lines = text_of(board.history)[len(before):].splitlines()
        return len(lines) >= 2 and lines[0].startswith("Вы") and lines[1].startswith("Компьютер")

    wait_for("the player's and the computer's lines", written)
    ended = mirvola.window(*RESULT_DIALOG) is not None
    lines = text_of(board.history)[len(before):].splitlines()
    moves = [MOVE_LINE.match(line) for line in lines]
    check(moves and moves[0] and moves[0].group(1) == "Вы", f"the player's line is missing: {lines}")
    played = [match for match in moves if match]
    check(len(played) == 2 or (ended and len(played) == 1), f"not a turn: {lines}")
    check(len(lines) == len(played) + (3 if ended else 0), f"not a turn: {lines}")
    for match in played:
        counts[colour_of(match.group(3))] += int(match.group(2))
    check(board.counts() == counts, f"the balls say {board.counts()}, the history {counts}")
    check([ball.name for ball in board.balls] == ball_names(counts), "ball names")
    if not ended:
        check_history_has_focus(board)
    return lines, ended


def play_game(mirvola, board):
    changes = NameChanges()
    counts = board.counts()
    names_changed = 0
    turns = 0
    ended = False
    while not ended:
        turns += 1
        check(turns <= 20, "the game did not end")
        names_before = [ball.name for ball in board.balls]
        lines, ended = play_turn(mirvola, board, counts)
        names_changed += sum(a != b for a, b in zip(names_before, [ball.name for ball in board.balls]))
    check(counts == [3, 3, 3], f"the game ended on {counts}")
    rule = "---------------"
    banners = {"Вы выиграли !!!!!!!": "Вы выиграли!", "Вы проиграли. Ха - ха - ха.": "Вы проиграли."}
    check(lines[-3] == rule and lines[-2] in banners and lines[-1] == rule, f"no banner: {lines}")
    # Every announced change is a ball that changed; none is repeated.
    wait_for("the balls' name changes", lambda: changes.count > 0)
    round_trip(board.main)
    check(
        changes.count <= names_changed,
        f"{changes.count} name changes announced for {names_changed} changed balls",
    )
    changes.close()
    return banners[lines[-2]]


def check_result_dialog(mirvola, board, outcome):
    dialog = wait_for("the result dialog", lambda: mirvola.window(*RESULT_DIALOG))
    check_named(dialog)
    check_last_turn_in_headline(result_headline(dialog, outcome), board.counts())
    find(dialog, "label", "Хотите сыграть ещё раз?")
    before = board.snapshot()
    # The main window takes no command while the dialog is open.
    act_and_answer(board.menu["Новая"], "Press")
    for move in board.moves:
        if enabled(move):
            act(move, "Toggle")
    round_trip(board.main)
    check(board.snapshot() == before, "a command acted behind the result dialog")
    check(mirvola.window(*RESULT_DIALOG) is not None, "the result dialog went away")

    act_and_answer(find(dialog, "push button", "Нет"), "Press")
    wait_for("the result dialog to close", lambda: mirvola.window(*RESULT_DIALOG) is None)
    check(not enabled(board.next_step), "«Следующий ход» is enabled after «Нет»")
    check(not any(enabled(move) for move in board.moves), "a move is enabled after «Нет»")
    check(text_of(board.history) == before[0], "the history changed after «Нет»")
    wait_for("the main window to be active again", lambda: states(board.main).contains(pyatspi.STATE_ACTIVE))
    check_history_has_focus(board)


def check_settings(mirvola, board):
    act_and_answer(board.menu["Настройка"], "Press")
    dialog = wait_for("the settings dialog", lambda: mirvola.window("dialog", "Настройка"))
    check_named(dialog)
    for name, value in (("Красных", "0"), ("Синих", "0"), ("Зелёных", "0"), ("Уровень сложности", "5")):
        box = find(dialog, "combo box", name)
        edits = [node for node in descendants(box) if role_name(node) == "text"]
        check(edits and text_of(edits[0]) == value, f"«{name}» does not read {value!r}")
    # The main window stays still behind it.
    before = board.snapshot()
    act(next(m for m in board.moves if enabled(m)), "Toggle")
    act_and_answer(board.next_step, "Press")
    act_and_answer(board.menu[ABOUT_COMMAND], "Press")
    round_trip(board.main)
    check(board.snapshot() == before, "the main window acted behind the settings dialog")
    check(mirvola.window(*ABOUT_BOX) is None, "the About box opened over the settings")
    # It closes only with its close box.
    close_by_window_manager(mirvola, dialog, "Настройка")


def check_menu_commands(mirvola, board):
    act_and_answer(board.menu["Новая"], "Press")
    wait_for("the new game line", lambda: text_of(board.history).endswith("Новая игра\n"))
    check(enabled(board.next_step), "«Следующий ход» is disabled in a new game")

    check_settings(mirvola, board)

    act_and_answer(board.menu[ABOUT_COMMAND], "Press")
    about = wait_for("the About box", lambda: mirvola.window(*ABOUT_BOX))
    check_named(about)
    find(about, "label", "Версия 1.0")
    act_and_answer(find(about, "push button", "OK"), "Press")
    wait_for("the About box to close", lambda: mirvola.window(*ABOUT_BOX) is None)

    leave_by_menu(mirvola, board)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    outcome = []
    steps = [
        ("controls of the main window", check_main_window),
        ("a whole game", lambda mirvola, board: outcome.append(play_game(mirvola, board))),
        ("the result dialog holds", lambda mirvola, board: check_result_dialog(mirvola, board, outcome[0])),
        ("the menu commands", check_menu_commands),
    ]
    return run_on_board(sys.argv[1], "finding the main window's controls", steps)

if __name__ == "__main__":
    sys.exit(main())
