#!/usr/bin/python3
"""Plays Мирвола by keys alone, with the Orca screen reader listening, and
checks what Orca says: start-up with whose turn it is and how to play,
a new game with whose turn it is, the state's key before every turn and
behind a barred key, every choice of a move and why a barred one chose
nothing, each turn unprompted, the last turn and the result when the result
dialog opens (also when the computer ends the game with three balls, five
games in a row), that the game is over as «Нет» closes the dialog and then
at Tab, Shift+Tab, the state's key and the keys that would play, the
settings dialog with its radio group stepped in order, and the About box
with the program's name and version.

    play_by_keys_with_orca.py PATH-TO-MIRVOLA

Run it under tests/orca/with-orca.sh, which starts Orca and names its debug
log in MIRVOLA_ORCA_LOG. Keys go to the program through xdotool, as from a
keyboard; nothing is clicked. Every wait is bounded; the program is stopped
by its process id whatever happens. It prints how long Orca took from the
key to each turn's sentence, and how often it said each move of a turn.
"""

import datetime
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from atspi_client import (  # noqa: E402
    RESULT_DIALOG,
    Failure,
    Program,
    check,
    colour_of,
    descendants,
    key,
    role_name,
    run_steps,
    wait_until_active,
)

# How long the program and Orca may take to start, and Orca to speak after
# a key (generous for a sanitizer build; the program answers at once).
START_S = 30.0
SPEECH_S = 10.0
# How long to listen for what must not be said.
QUIET_S = 1.0
# Games in a row that the computer ends with three balls.
ENDINGS = 5


def orca_version():
    """The major version of the Orca that listens."""
    try:
        said = subprocess.run(["orca", "--version"], capture_output=True, text=True, timeout=10).stdout
    except subprocess.TimeoutExpired:
        raise Failure("orca --version did not answer") from None
    match = re.search(r"(\d+)\.", said)
    if not match:
        raise Failure(f"no version in {said!r}")
    return int(match.group(1))


# Orca 48 and later say a radio button's group, found as the panel it
# lies in, at every arrow too, unless the button that had the focus is a
# member of that group by AT-SPI's member-of relation, which Qt does not
# give; Orca 43 says it where a button has the group as its label.
ORCA = orca_version()
GROUP_AGAIN = 1 if ORCA >= 48 else 0

MOVE = r"(\d) (красный|красных|синий|синих|зелёный|зелёных)"
SPOKEN_TURN = (
    r"(?P<new>Новая игра\. )?"
    rf"(?:Вы положили {MOVE}\. )?"
    rf"(?:Компьютер положил {MOVE}\. )?"
    r"В корзине красных (\d) из 3, синих (\d), зелёных (\d)\."
    r"(?P<yours> Ваш ход\.)?"
)
HINT = ("Ваш ход. Ход выбирают Ctrl и цифра от 1 до 9, играют Ctrl и Enter, "
        "о положении спрашивают Ctrl и 0.")
# Up to Qt 6.7 the program says its sentences through a notification
# object, which Orca speaks with its role first; from Qt 6.8 on they are
# announcements, spoken as they stand. The alert is said with its role and
# name either way.
QT_VERSION = tuple(int(part) for part in os.environ.get("MIRVOLA_QT_VERSION", "6.4").split(".")[:2])
NOTICE = "" if QT_VERSION >= (6, 8) else "уведомление "
TURN = re.compile(rf"^{NOTICE}{SPOKEN_TURN}$")
START = re.compile(rf"^{NOTICE}{SPOKEN_TURN} {re.escape(HINT)}$")
# Orca 51 says the alert's name without the full stop when its text comes
# apart.
RESULT = re.compile(rf"^тревога Результат\.? {SPOKEN_TURN} (?P<outcome>Вы выиграли!|Вы проиграли\.) "
                    r"Хотите сыграть ещё раз\?$")
OVER = "Игра окончена. Новая игра в меню Игра."
GAME_OVER = f"{NOTICE}{OVER}"
# Tab where the focus cannot move on.
FOCUS_STAYS = f"{NOTICE}Фокус остаётся в истории ходов. {OVER}"


def back_in_main_window(text):
    """What Orca says as a dialog closes and the main window is active
    again: its frame's name, or, where Orca has already followed the focus
    into the history when the activation comes (Orca 48 under load), the
    history alone, which is where the player is."""
    return text.startswith("Мирвола") or text == "История ходов текст."
# The result dialog's default button as Orca presents its focus.
FOCUSED_YES = "Да кнопка."
SILENT_MOVE = re.compile(r"FOCUS MANAGER: Changing locus of focus from .* to \[([^:\]]+): '([^']*)'\]\. Notify: False")
WINDOW_FROM_KEY = re.compile(
    r"FOCUS MANAGER: Request to set locus of focus to \[([^:\]]+): '([^']*)'\] .*input_event_manager\.process_keyboard_event")
LINE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - SPEECH OUTPUT: '(.*)' ?\{")
# What Orca says of a piece of text it reads rather than presents, such as
# a line of its flat review.
READ = re.compile(r" - SPEECH OUTPUT: '(.*)'\[\{")
# «Следующий ход»'s key as Orca says it: in Qt's words with Orca 43 and
# Qt 6.4 (Debian 12), in GTK's accelerator form with Orca 48 and Qt 6.8
# and later.
NEXT_STEP_KEY = re.compile(r"Ctrl\+Enter|<Ctrl>Enter")
# How the program's own sentences begin, where Orca gives them no role.
OUR_WORDS = ("Новая игра", "Вы положили", "Компьютер положил", "В корзине", "Выбран", "Нельзя", "Игра окончена",
             "Фокус остаётся")
# A move as the history writes it, which Orca reads out as the line comes.
HISTORY_MOVE = re.compile(r"(Вы|Компьютер) : (\d) (красный|синий|зелёный)\(х\)")
SPOKEN_MOVE = re.compile(rf"(Вы положили|Компьютер положил) {MOVE}")
SPOKEN_ONE = ("красный", "синий", "зелёный")
SPOKEN_MANY = ("красных", "синих", "зелёных")


class Orca:
    """What Orca has said, read from its debug log."""

    def __init__(self, path):
        self.path = path
        self.read = 0
        # Read from the log, not yet looked at.
        self.pending = []
        # Everything it said while the program ran.
        self.heard = []
        # Where it moved its focus without a word, as (role, name).
        self.silent_moves = []
        # The windows it came to as it dealt with a key, as (role, name).
        self.windows_from_keys = []
        # The pieces of text it read, not yet looked at.
        self.read_out = []

    def skip_past(self):
        """Forgets all that has been said so far."""
        self.pending = []
        self.utterances()
        self.heard = []

    def pass_over(self):
        """Leaves what has been said so far unlooked at, and keeps it for
        the whole run's checks."""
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
        # Lines end with a line feed alone: what Orca reads of the history
        # ends with its paragraph separator, which splitlines() would take
        # for the line's end.
        for raw in data[:end].decode("utf-8", "replace").split("\n"):
            moved = SILENT_MOVE.search(raw)
            if moved:
                self.silent_moves.append(moved.groups())
            window = WINDOW_FROM_KEY.search(raw)
            if window:
                self.windows_from_keys.append(window.groups())
            read = READ.search(raw)
            if read:
                self.read_out.append(read.group(1))
            match = LINE.match(raw.strip("\r"))
            if match:
                h, m, s, us, text = match.groups()
                when = datetime.datetime.combine(today, datetime.time(int(h), int(m), int(s), int(us)))
                said.append((when.timestamp(), text))
                self.heard.append(text)
        return said

    def moved_silently_to(self, role, name):
        self.pending = self.utterances()
        return (role, name) in self.silent_moves

    def came_to_from_a_key(self, role, name):
        """Whether it last came to that window as it dealt with a key,
        since the last time it was asked."""
        self.pending = self.utterances()
        came, self.windows_from_keys = self.windows_from_keys, []
        return bool(came) and came[-1] == (role, name)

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

    def wait_to_read(self, what, seconds=SPEECH_S):
        """The next piece of text it reads: Orca 48 and later log it as
        anything they say."""
        deadline = time.monotonic() + seconds
        while True:
            said = self.utterances()
            if self.read_out:
                self.pending = said
                return self.read_out.pop(0)
            if said:
                self.pending = said[1:]
                return said[0][1]
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not read {what} within {seconds} s")
            time.sleep(0.05)

    def wait_for_exactly(self, text, seconds=SPEECH_S):
        return self.wait_for(repr(text), lambda said: said == text, seconds)


def basket_said(counts):
    return f"В корзине красных {counts[0]} из 3, синих {counts[1]}, зелёных {counts[2]}."


def state_said(counts, chosen):
    """What Ctrl+0 says in play: the basket, whose turn, the chosen move
    and, where it no longer fits, why."""
    said = f"{NOTICE}{basket_said(counts)} Ваш ход. "
    if chosen is None:
        return said + "Ход не выбран."
    said += chosen_said(chosen)
    amount, colour = chosen % 3 + 1, chosen // 3
    if counts[colour] + amount > 3:
        said += f" Нельзя, {SPOKEN_MANY[colour]} уже {counts[colour]}."
    return said


def ask_state(orca, said):
    """Ctrl+0 says the state, and the time from the key to it."""
    sent = key("ctrl+0")
    when, _, _ = orca.wait_for_exactly(said)
    STATE_DELAYS.append(when - sent)


# Key to speech of every Ctrl+0.
STATE_DELAYS = []
# The move chosen last, as its index; none before the first.
CHOSEN = [None]


# How often each move of a turn that goes on was said, as (the player's,
# the computer's), from the key to the turn's sentence.
MOVES_SAID = []


def times_said(texts, by_computer, amount, colour):
    """How often a move was said in the texts, as its history line or in a
    turn's sentence."""
    who = "Компьютер" if by_computer else "Вы"
    said = 0
    for text in texts:
        said += sum(1 for m in HISTORY_MOVE.finditer(text)
                    if m.group(1) == who and int(m.group(2)) == amount and colour_of(m.group(3)) == colour)
        said += sum(1 for m in SPOKEN_MOVE.finditer(text)
                    if m.group(1).startswith(who) and int(m.group(2)) == amount and colour_of(m.group(3)) == colour)
    return said


def parse_turn(match):
    """(new game?, [(amount, colour) of the moves], counts) of a spoken turn."""
    groups = match.groups()
    moves = []
    for amount, word in (groups[1:3], groups[3:5]):
        if amount:
            moves.append((int(amount), colour_of(word)))
    return match.group("new") is not None, moves, [int(n) for n in groups[5:8]]


def balls(amount, colour):
    return f"{amount} {SPOKEN_ONE[colour] if amount == 1 else SPOKEN_MANY[colour]}"


def chosen_said(index):
    """«Выбран 1 красный.», «Выбрано 2 синих.»: a move as its key chooses it."""
    amount, colour = index % 3 + 1, index // 3
    return f"{'Выбран' if amount == 1 else 'Выбрано'} {balls(amount, colour)}."


def move_key(index):
    """Ctrl+1 .. Ctrl+9 in the buttons' order: row = colour, column = amount."""
    return f"ctrl+{index + 1}"


def a_move_that_fits(counts):
    """One ball of the first colour with room: the game lasts a few turns."""
    for colour in range(3):
        if counts[colour] < 3:
            return colour * 3
    raise Failure(f"no move fits {counts}")


def a_barred_move(counts):
    """Three balls of the fullest colour that is not full, if they do not fit."""
    colour = max((c for c in range(3) if counts[c] < 3), key=lambda c: counts[c], default=None)
    if colour is None or counts[colour] == 0:
        return None
    return colour * 3 + 2


def choose(orca, index):
    """The key chooses the move and Orca says which at once."""
    key(move_key(index))
    orca.wait_for_exactly(f"{NOTICE}{chosen_said(index)}")
    CHOSEN[0] = index


# The program under test, for what Orca is not asked to say.
MIRVOLA = None


def hear_focus(orca, what, predicate, role, name):
    """The focus as Orca says it. Orca 48 and later may come to a key only
    once the window it opened has the focus, and then move their focus there
    without a word, as their log tells: the player asks where the focus is
    (keypad Enter)."""
    try:
        return orca.wait_for(what, predicate, 2 * QUIET_S)
    except Failure:
        if not orca.moved_silently_to(role, name):
            raise
    key("KP_Enter")
    return orca.wait_for(f"{what}, asked for", predicate)


def menu_command(orca, menu_keys):
    """Alt opens the menu bar at «Игра», as Orca tells; the keys then walk
    to a command."""
    wait_until_active("Мирвола", START_S, interval=0.1)
    key("alt")
    orca.wait_for("the menu bar", lambda text: text.startswith("Игра"))
    key(*menu_keys)


def start(orca):
    """The window, its focused button, and the first game's basket with
    whose turn it is and how to play."""
    orca.wait_for("the main window", lambda text: text.startswith("Мирвола"), START_S)
    # The basket comes as the window shows, before or after its focus.
    awaited = {"the focused button": lambda text: text.startswith("Следующий ход"),
               "the first game's basket and the hint": lambda text: START.match(text) is not None}
    while awaited:
        _, text, _ = orca.wait_for(" or ".join(awaited), lambda text: any(p(text) for p in awaited.values()))
        for what, predicate in list(awaited.items()):
            if predicate(text):
                del awaited[what]
        match = START.match(text)
        if match:
            new, moves, counts = parse_turn(match)
            check(not new and not moves and all(0 <= n <= 2 for n in counts), f"not a start position: {text!r}")


def where_am_i(orca):
    """Orca's "where am I" (keypad Enter) on «Следующий ход» says its key
    once."""
    wait_until_active("Мирвола", START_S, interval=0.1)
    key("KP_Enter")
    orca.wait_for("where am I", lambda text: text.startswith("Следующий ход"))
    _, text, heard = orca.wait_for("the button's key", lambda text: NEXT_STEP_KEY.search(text) is not None)
    # Nothing more of it comes.
    time.sleep(QUIET_S)
    said = heard + [text for _, text in orca.utterances()]
    check(sum(len(NEXT_STEP_KEY.findall(text)) for text in said) == 1, f"«Следующий ход»'s key not said once: {said}")


def dialog_text(window):
    """The labels of a window of the program, in their order, over AT-SPI."""
    if MIRVOLA.app is None:
        MIRVOLA.connect()
    dialog = MIRVOLA.window(*window)
    check(dialog is not None, f"no {window}")
    return " ".join(node.name for node in descendants(dialog) if role_name(node) == "label" and node.name)


def new_game(orca):
    """«Игра» → «Новая» by keys; returns the spoken start position, said
    with whose turn it is."""
    menu_command(orca, ["Down", "Return"])
    _, text, _ = orca.wait_for("the new game", lambda text: "Новая игра" in text)
    match = TURN.match(text)
    check(match and parse_turn(match)[0] and match.group("yours"), f"not a new game with the player's turn: {text!r}")
    _, moves, counts = parse_turn(match)
    return counts, moves


def play_turn(orca, counts, index):
    """Ctrl+Enter plays the chosen move; returns the outcome when the game
    ended (None otherwise) and the time from key to sentence."""
    amount, colour = index % 3 + 1, index // 3
    orca.read_out = []
    sent = key("ctrl+Return")
    when, text, heard = orca.wait_for("the turn or the result",
                                      lambda text: TURN.match(text) or text.startswith("тревога"))
    if text in ("тревога Результат.", "тревога Результат"):
        if orca.came_to_from_a_key("alert", "Результат"):
            # Orca 48 and later, come to the key only once the dialog it
            # opened is active, say the dialog's name as they deal with the
            # key and never its text: read here as their review of the
            # window reads it.
            text += " " + dialog_text(RESULT_DIALOG)
        else:
            # The dialog's text comes after a pause, in which Orca 48 may
            # echo the key that played. Orca 48 and later, busy, may take
            # the focus event of the dialog's button before they present
            # the dialog, and then say the button instead of the text:
            # read here as their review of the window reads it.
            _, rest, _ = orca.wait_for(
                "the result dialog's text",
                lambda rest: RESULT.match(f"{text} {rest}") is not None or (ORCA >= 48 and rest == FOCUSED_YES))
            text += " " + (dialog_text(RESULT_DIALOG) if rest == FOCUSED_YES else rest)
    result = RESULT.match(text)
    if text.startswith("тревога"):
        check(result, f"the result dialog does not say the last turn: {text!r}")
    # The turn is said once: with the result, not again on its own.
    check(not result or not any(TURN.match(t) for t in heard[:-1]), f"the last turn said twice: {heard}")
    new, moves, spoken = parse_turn(result or TURN.match(text))
    check(not new and moves and moves[0] == (amount, colour), f"not the move played ({amount}, {colour}): {text!r}")
    # In play the player's turn follows the computer's move without a word.
    check(not (result or TURN.match(text)).group("yours"), f"a turn said with whose turn it is: {text!r}")
    for a, c in moves:
        counts[c] += a
    check(spoken == counts, f"the basket is said as {spoken}, the moves make {counts}: {text!r}")
    if not result:
        check(counts != [3, 3, 3] and len(moves) == 2, f"the game's end is not said with the result: {text!r}")
        said = heard + orca.read_out
        MOVES_SAID.append(tuple(times_said(said, by_computer, *move) for by_computer, move in enumerate(moves)))
        return None, when - sent
    check(counts == [3, 3, 3], f"the result on {counts}: {text!r}")
    outcome = "Вы выиграли!" if len(moves) == 1 else "Вы проиграли."
    check(result.group("outcome") == outcome, f"{outcome!r} expected, Orca said {text!r}")
    return outcome, when - sent


def play_game(orca, counts):
    """Plays until the basket is full, each move chosen by its key and
    confirmed, and once a barred move's key explained; returns the outcome
    and the times from key to sentence."""
    delays = []
    explained = False
    for _ in range(20):
        # Ctrl+0 first: the move still chosen from before, which may no
        # longer fit.
        ask_state(orca, state_said(counts, CHOSEN[0]))
        index = a_move_that_fits(counts)
        choose(orca, index)
        barred = a_barred_move(counts)
        if barred is not None and not explained:
            colour = barred // 3
            key(move_key(barred))
            orca.wait_for_exactly(f"{NOTICE}Нельзя, {SPOKEN_MANY[colour]} уже {counts[colour]}. "
                                  f"{chosen_said(index)}")
            # Behind the barred key the chosen move stays, and fits.
            ask_state(orca, state_said(counts, index))
            explained = True
        outcome, delay = play_turn(orca, counts, index)
        if outcome:
            return outcome, delays
        delays.append(delay)
    raise Failure("the game did not end")


def words(texts, word):
    """How often the word stands alone in what was said."""
    return sum(len(re.findall(rf"(?<!\w){re.escape(word)}(?!\w)", text)) for text in texts)


def tab_to_box(orca, name, value):
    """Tab brings the focus to a combo box: its name, and its value once,
    with no word on a selection that the focus made or dropped; returns the
    name as said."""
    orca.pass_over()
    key("Tab")
    _, text, said = orca.wait_for(f"«{name}»", lambda text: text.startswith(name))
    if words([text], value) == 0:
        _, _, more = orca.wait_for(f"«{name}»'s value {value}", lambda text: words([text], value) > 0)
        said += more
    check(words(said, value) == 1 and not any("выделен" in text for text in said),
          f"«{name}» not said once with its value {value}: {said}")
    return text


def flat_line(label, value):
    """A labelled box's line in flat review. Orca 51 and later leave a label
    that labels a control on the screen out of flat review, and read a box
    by its text alone: the label is said with the box as the focus comes to
    it."""
    return str(value) if ORCA >= 51 else f"{label} {value}"


def flat_review_of_settings(orca):
    """Orca's flat review (keypad 8 the line, 7 the line above) reads each
    box once, beside its label, with its value."""
    orca.pass_over()
    orca.read_out = []
    key("KP_Up")
    lines = [orca.wait_to_read("the focused box's line in flat review")]
    check(lines[0] == flat_line("Уровень сложности", 5), f"the difficulty box read in flat review as {lines[0]!r}")
    boxes = [flat_line("Красных", 3), flat_line("Синих", 2), flat_line("Зелёных", 0)]
    for _ in range(6):
        if all(box in lines for box in boxes):
            break
        key("KP_Home")
        lines.append(orca.wait_to_read("the line above in flat review"))
    check(all(box in lines for box in boxes), f"flat review did not read {boxes}: {lines}")


def settings_by_keys(orca):
    """«Игра» → «Настройка»: the start counts 3, 2, 0, the settings ticked,
    and the player first, reached with the radio group's arrows in order
    and round; then the window manager's Alt+F4 closes the dialog. Each
    control is said once with its value, the group's title only as the
    focus enters the group."""
    menu_command(orca, ["Down", "Down", "Return"])
    _, text, _ = orca.wait_for("the settings dialog", lambda text: text.startswith("Настройка"))
    check(":" not in text, f"a colon in {text!r}")
    hear_focus(orca, "the red count", lambda text: text.startswith("Красных"), "combo box", "Красных")
    for count, box in (("3", "Синих"), ("2", "Зелёных")):
        key("ctrl+a", count)
        orca.wait_for(f"{count} typed", lambda text, c=count: text.strip() == c)
        tab_to_box(orca, box, "0")
    orca.pass_over()
    key("Tab")
    _, _, said = orca.wait_for("the check box", lambda text: text.startswith("Использовать настройки"))
    check(not any("выделен" in text for text in said), f"a selection said as the focus left a box: {said}")
    key("space")
    orca.wait_for("the check box ticked", lambda text: text.startswith("отмечен"))
    orca.pass_over()
    key("Tab")
    _, _, said = orca.wait_for("the radio group's selection", lambda text: text.startswith("случайный выбор"))
    check(words(said, "Первым ходит") <= 1 + GROUP_AGAIN, f"the group's title said more than once: {said}")
    # Down and Right go to the next item, round from the last to the
    # first; Up and Left to the previous.
    for arrow, item in (("Down", "игрок"), ("Down", "компьютер"), ("Left", "игрок"), ("Up", "случайный выбор"),
                        ("Right", "игрок")):
        orca.pass_over()
        key(arrow)
        _, _, said = orca.wait_for(f"{arrow} to «{item}»", lambda text, i=item: text.startswith(i))
        check(words(said, "Первым ходит") <= GROUP_AGAIN, f"the group's title said again within it: {said}")
    text = tab_to_box(orca, "Уровень сложности", "5")
    check(":" not in text, f"a colon in {text!r}")
    flat_review_of_settings(orca)
    key("alt+F4")
    orca.wait_for("the main window again", back_in_main_window)


def computer_endings(orca):
    """Games the computer ends with three balls: from 3, 2, 0 the player
    adds one blue ball and the computer three green ones. Each last turn is
    heard with the result; «Да» starts the next such game, and «Нет» ends
    the last."""
    new_game_on = [3, 2, 0]
    menu_command(orca, ["Down", "Return"])
    _, text, _ = orca.wait_for("the new game", lambda text: "Новая игра" in text)
    check(text == f"{NOTICE}Новая игра. {basket_said(new_game_on)} Ваш ход.", f"not 3, 2, 0: {text!r}")
    blue = 3
    for game in range(ENDINGS + 1):
        # The next game is said before the main window is active again.
        wait_until_active("Мирвола", START_S, interval=0.1)
        choose(orca, blue)
        if game == 0:
            # Three red balls and three blue ones do not fit.
            key(move_key(0))
            orca.wait_for_exactly(f"{NOTICE}Нельзя, красных уже 3. {chosen_said(blue)}")
            key(move_key(5))
            orca.wait_for_exactly(f"{NOTICE}Нельзя, синих уже 2. {chosen_said(blue)}")
        counts = list(new_game_on)
        outcome, _ = play_turn(orca, counts, blue)
        check(outcome == "Вы проиграли.", f"game {game + 1}: {outcome!r}")
        wait_until_active("Результат", SPEECH_S, interval=0.1)
        if game < ENDINGS:
            key("Return")
            _, text, _ = orca.wait_for("the next game", lambda text: "Новая игра" in text)
            check(text == f"{NOTICE}Новая игра. {basket_said(new_game_on)} Ваш ход.", f"not 3, 2, 0: {text!r}")
        else:
            say_no(orca)
    return f"{ENDINGS + 1} games, each last turn heard"


def say_no(orca):
    """Esc answers «Нет»: the main window, and unprompted that the game is
    over and where the next one is, once."""
    key("Escape")
    awaited = {"the main window again": back_in_main_window,
               "the game over": lambda text: text == GAME_OVER}
    while awaited:
        _, text, _ = orca.wait_for(" and ".join(awaited), lambda text: any(p(text) for p in awaited.values()))
        for what, predicate in list(awaited.items()):
            if predicate(text):
                del awaited[what]
    time.sleep(QUIET_S)
    again = [text for _, text in orca.utterances() if text == GAME_OVER]
    check(not again, f"the game over said again: {again}")


def after_no(orca):
    """After «Нет» Tab and Shift+Tab say that the focus stays in the
    history, Ctrl+0 the full basket and that the game is over, and a key
    that would play that the game is over."""
    wait_until_active("Мирвола", START_S, interval=0.1)
    for keys in ("Tab", "shift+Tab"):
        key(keys)
        orca.wait_for_exactly(FOCUS_STAYS)
    ask_state(orca, f"{NOTICE}{basket_said([3, 3, 3])} {OVER}")
    for keys in ("ctrl+Return", move_key(0)):
        key(keys)
        orca.wait_for_exactly(GAME_OVER)


def check_about_box(orca):
    """«Справка» → «О прогмамме» by keys; Enter closes it."""
    menu_command(orca, ["Right", "Down", "Return"])
    _, text, heard = orca.wait_for("the About box", lambda text: "О программе" in text)
    said = " ".join([text] + [t for _, t in orca.utterances()])
    for part in ("Мирвола", "Версия 1.0", "Команда Мирволы"):
        check(part in said, f"the About box is said without {part!r}: {heard + [said]}")
    key("Return")
    orca.wait_for("the main window again", back_in_main_window)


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


def check_heard_in_all(orca):
    """Over the whole run: the hint once, and no colon in anything the
    program had said unprompted."""
    hints = sum(HINT in text for text in orca.heard)
    check(hints == 1, f"the hint was said {hints} times")
    ours_begin = ((NOTICE,) if NOTICE else OUR_WORDS) + ("тревога ",)
    ours = [text for text in orca.heard if text.startswith(ours_begin)]
    check(not any(":" in text for text in ours), f"a colon said: {[t for t in ours if ':' in t]}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    log = os.environ.get("MIRVOLA_ORCA_LOG")
    if not log:
        sys.exit("MIRVOLA_ORCA_LOG is not set: run this under tests/orca/with-orca.sh")
    orca = Orca(log)
    orca.skip_past()
    global MIRVOLA
    mirvola = MIRVOLA = Program(sys.argv[1])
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
        _, text, _ = orca.wait_for("the next game",
                                   lambda text: "Новая игра" in text and TURN.match(text) is not None)
        check(TURN.match(text).group("yours"), f"the next game without the player's turn: {text!r}")

    steps = [
        ("the main window and the first game with the hint are spoken", lambda: start(orca)),
        ("«where am I» says «Следующий ход»'s key once", lambda: where_am_i(orca)),
        ("a new game by keys is spoken", new_game_spoken),
        ("a whole game by keys: the state, each choice, a barred key, each turn and the last with the result",
         whole_game),
        ("«Да» by Enter starts a new game, spoken", next_game),
        ("the settings by keys, the radio group in order", lambda: settings_by_keys(orca)),
        ("the computer's three-ball wins in a row, each last turn heard", lambda: computer_endings(orca)),
        ("after «Нет» Tab, Shift+Tab, the state key and the keys that play say the game is over",
         lambda: after_no(orca)),
        ("the About box is spoken", lambda: check_about_box(orca)),
        ("«Выход» by keys", lambda: quit_by_keys(orca, mirvola)),
        ("the hint once, no colon", lambda: check_heard_in_all(orca)),
    ]
    status = run_steps(mirvola, steps)
    if status == 0:
        # A measure to read, not a check: the time depends on the machine.
        ordered = sorted(delays)
        print(
            f"key to spoken turn: median {statistics.median(delays):.2f} s, "
            f"p90 {ordered[round(0.9 * (len(ordered) - 1))]:.2f} s, "
            f"max {max(delays):.2f} s over {len(delays)} turns",
            flush=True,
        )
        for who, by in (("the player's", 0), ("the computer's", 1)):
            times = [said[by] for said in MOVES_SAID]
            print(f"{who} move said per turn: mean {statistics.mean(times):.2f}, "
                  f"from {min(times)} to {max(times)} over {len(times)} turns", flush=True)
        print(
            f"Ctrl+0 to the spoken state: median {statistics.median(STATE_DELAYS):.2f} s, "
            f"max {max(STATE_DELAYS):.2f} s over {len(STATE_DELAYS)} keys",
            flush=True,
        )
    return status

if __name__ == "__main__":
    sys.exit(main())
