#!/usr/bin/python3
"""Plays a whole game of Мирвола by keys alone, with the Orca screen reader
listening, and checks what Orca says: each turn unprompted, the result when
the result dialog opens, the About box with the program's name and version.

    play_by_keys_with_orca.py PATH-TO-MIRVOLA

Run it under tests/orca/with-orca.sh, which starts Orca and names its debug
log in MIRVOLA_ORCA_LOG. Keys go to the program through xdotool, as from a
keyboard; nothing is clicked. Every wait is bounded; the program is stopped
by its process id whatever happens. It prints how long Orca took from the
key to each turn's sentence.
"""

import datetime
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from atspi_client import Failure, Program, check, colour_of, key, run_steps, wait_until_active  # noqa: E402

# How long the program and Orca may take to start, and Orca to speak after
# a key (generous for a sanitizer build; the program answers at once).
START_S = 30.0
SPEECH_S = 10.0
MENU_S = 3.0

MOVE = r"(\d) (красный|красных|синий|синих|зелёный|зелёных)"
TURN = re.compile(
    r"(?P<new>Новая игра\. )?"
    rf"(?:Вы положили {MOVE}\. )?"
    rf"(?:Компьютер положил {MOVE}\. )?"
    r"В корзине красных (\d) из 3, синих (\d), зелёных (\d)\.$"
)
LINE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - SPEECH OUTPUT: '(.*)' ?\{")


class Orca:
    """What Orca has said, read from its debug log."""

    def __init__(self, path):
        self.path = path
        self.read = 0
        # Read from the log, not yet looked at.
        self.pending = []

    def skip_past(self):
        """Forgets all that has been said so far."""
        self.pending = []
        self.utterances()

    def utterances(self):
        """Everything said and not yet looked at, as (time, text)."""
        said, self.pending = self.pending, []
        with open(self.path, "rb") as log:
            log.seek(self.read)
            data = log.read()
        # Only whole lines: the rest is read next time.
        end = data.rfind(b"\n") + 1
        self.read += end
        today = datetime.date.today()
        for raw in data[:end].decode("utf-8", "replace").splitlines():
            match = LINE.match(raw.strip("\r"))
            if match:
                h, m, s, us, text = match.groups()
                when = datetime.datetime.combine(today, datetime.time(int(h), int(m), int(s), int(us)))
                said.append((when.timestamp(), text))
        return said

    def wait_for(self, what, predicate, seconds=SPEECH_S):
        """The first utterance from now on that predicate accepts."""
        deadline = time.monotonic() + seconds
        heard = []
        while True:
            said = self.utterances()
            for i, (when, text) in enumerate(said):
                heard.append(text)
                if predicate(text):
                    self.pending = said[i + 1:]
                    return when, text, heard
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not say {what} within {seconds} s; it said {heard}")
            time.sleep(0.05)


def parse_turn(text):
    """(new game?, [(amount, colour) of the moves], counts) of a spoken turn;
    Orca says the notification's role first."""
    match = TURN.search(text)
    if not match or not text.startswith("уведомление "):
        return None
    groups = match.groups()
    moves = []
    for amount, word in (groups[1:3], groups[3:5]):
        if amount:
            moves.append((int(amount), colour_of(word)))
    return match.group("new") is not None, moves, [int(n) for n in groups[5:8]]


def a_move_that_fits(counts):
    """One ball of the first colour with room: the game lasts a few turns.
    Ctrl+1 .. Ctrl+9 in the buttons' order: row = colour, column = amount."""
    for colour in range(3):
        if counts[colour] < 3:
            return 1, colour, f"ctrl+{colour * 3 + 1}"
    raise Failure(f"no move fits {counts}")


def menu_command(orca, menu_keys):
    """Alt opens the menu bar at «Игра», as Orca tells; the keys then walk
    to a command."""
    wait_until_active("Мирвола", START_S, interval=0.1)
    # A window that has just become active may miss a lone Alt (Qt then
    # has not seen the key go down): Alt again until Orca names the menu.
    for attempt in range(3):
        key("alt")
        try:
            orca.wait_for("the menu bar", lambda text: text.startswith("Игра"), MENU_S)
            break
        except Failure:
            if attempt == 2:
                raise
    key(*menu_keys)


def start(orca):
    """The window, its focused button, and the first game's basket."""
    orca.wait_for("the main window", lambda text: text.startswith("Мирвола"), START_S)
    # The basket comes as the window shows, before or after its focus.
    awaited = {"the focused button": lambda text: "Следующий ход" in text,
               "the first game's basket": lambda text: parse_turn(text) is not None}
    while awaited:
        _, text, _ = orca.wait_for(" or ".join(awaited), lambda text: any(p(text) for p in awaited.values()))
        for what, predicate in list(awaited.items()):
            if predicate(text):
                del awaited[what]
        turn = parse_turn(text)
        if turn:
            new, moves, counts = turn
            check(not new and not moves and all(0 <= n <= 2 for n in counts), f"not a start position: {text!r}")


def new_game(orca):
    """«Игра» → «Новая» by keys; returns the spoken start position."""
    menu_command(orca, ["Down", "Return"])
    _, text, _ = orca.wait_for("the new game", lambda text: "Новая игра" in text)
    turn = parse_turn(text)
    check(turn and turn[0], f"not a new game: {text!r}")
    _, moves, counts = turn
    return counts, moves


def play_game(orca, counts):
    """Plays until the basket is full; returns the outcome spoken and the
    times from key to sentence."""
    delays = []
    for _ in range(20):
        amount, colour, move_key = a_move_that_fits(counts)
        key(move_key)
        sent = key("ctrl+Return")
        when, text, heard = orca.wait_for("the turn", lambda text: parse_turn(text) is not None)
        delays.append(when - sent)
        new, moves, spoken = parse_turn(text)
        check(not new and moves and moves[0] == (amount, colour), f"not the move played ({amount}, {colour}): {text!r}")
        for a, c in moves:
            counts[c] += a
        check(spoken == counts, f"the basket is said as {spoken}, the moves make {counts}: {text!r}")
        if counts == [3, 3, 3]:
            outcome = "Вы выиграли!" if len(moves) == 1 else "Вы проиграли."
            _, said, heard = orca.wait_for("the result", lambda text: "Вы выиграли!" in text or "Вы проиграли." in text)
            check(outcome in said, f"{outcome!r} expected, Orca said {said!r}")
            # Its result before its question.
            check(said.index(outcome) < said.find("Хотите сыграть ещё раз?"), f"the result dialog as said: {said!r}")
            return outcome, delays
        check(len(moves) == 2, f"the computer did not answer: {text!r}")
    raise Failure("the game did not end")


def check_about_box(orca):
    """«Справка» → «О прогмамме» by keys; Enter closes it."""
    menu_command(orca, ["Right", "Down", "Return"])
    _, text, heard = orca.wait_for("the About box", lambda text: "О программе" in text)
    said = " ".join([text] + [t for _, t in orca.utterances()])
    for part in ("Мирвола", "Версия 1.0", "Команда Мирволы"):
        check(part in said, f"the About box is said without {part!r}: {heard + [said]}")
    key("Return")
    orca.wait_for("the main window again", lambda text: text.startswith("Мирвола"))


def quit_by_keys(orca, mirvola):
    """«Игра» → «Выход»: up from the first command wraps to the last.
    Enter goes up only once the program has ended: Qt's accessibility
    bridge holds each key until the screen reader has seen it, and one
    still held at the exit would be reported as a leak."""
    menu_command(orca, ["Down", "Up"])
    subprocess.run(["xdotool", "keydown", "Return"], check=True, timeout=10)
    try:
        status = mirvola.process.wait(SPEECH_S)
    except subprocess.TimeoutExpired:
        raise Failure("«Выход» did not end the program") from None
    finally:
        subprocess.run(["xdotool", "keyup", "Return"], check=True, timeout=10)
    check(status == 0, f"the program ended with {status}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    log = os.environ.get("MIRVOLA_ORCA_LOG")
    if not log:
        sys.exit("MIRVOLA_ORCA_LOG is not set: run this under tests/orca/with-orca.sh")
    orca = Orca(log)
    orca.skip_past()
    mirvola = Program(sys.argv[1])
    counts = []
    delays = []

    def new_game_spoken():
        start_counts, moves = new_game(orca)
        check(moves == [], f"the player moves first in a new game: {moves}")
        counts.extend(start_counts)

    def whole_game():
        outcome, turn_delays = play_game(orca, counts)
        delays.extend(turn_delays)
        return outcome

    def next_game():
        key("Return")
        orca.wait_for("the next game", lambda text: "Новая игра" in text and parse_turn(text) is not None)

    steps = [
        ("the main window and the first game are spoken", lambda: start(orca)),
        ("a new game by keys is spoken", new_game_spoken),
        ("a whole game by keys, each turn spoken", whole_game),
        ("«Да» by Enter starts a new game, spoken", next_game),
        ("the About box is spoken", lambda: check_about_box(orca)),
        ("«Выход» by keys", lambda: quit_by_keys(orca, mirvola)),
    ]
    status = run_steps(mirvola, steps)
    if status == 0:
        # A measure to read, not a check: the time depends on the machine.
        print(
            f"key to spoken turn: median {statistics.median(delays):.2f} s, "
            f"max {max(delays):.2f} s over {len(delays)} turns",
            flush=True,
        )
    return status

if __name__ == "__main__":
    sys.exit(main())
