#!/usr/bin/python3
"""How soon and how quietly the real program has a turn spoken, measured
from outside as a screen reader sees it over AT-SPI.

    speech.py PATH-TO-MIRVOLA [MOVES] [ENDINGS]

Run it on a desktop started by tests/support/with-x.sh --wm --dbus. It
listens to every AT-SPI event the program sends and types the keys through
xdotool, as a player does. Two parts:

- MOVES turns (10 by default) that do not end the game, each played with
  Ctrl+Enter: the time from the key to the spoken sentence's notification
  showing, against Tab's time to its focus event measured the same way
  (Tab and Shift+Tab between the history and «Следующий ход»), which is
  what the key, xdotool and this listener cost on their own. The
  difference is the program's share.
- ENDINGS games (5 by default) that the computer ends with three balls
  (start 3, 2, 0 from the settings, the player first; the player adds one
  blue ball), and as many from 3, 0, 0, where the player adds three: the
  turns with the most events there are.

For each turn it counts the program's events from the key to the turn's
sentence (the notification showing, or the result dialog becoming active
when the game ends) and in the whole burst. A screen reader that finds more
than 50 events waiting takes them for a flood and drops some (Orca does).
«Следующий ход», off while the computer moves and on again, is to be told
of no change in any of the turns: the script fails where it is. It prints
one line a turn and a summary; the times are medians with their range and
quartiles.
"""

import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))

import atspi_client  # noqa: E402
from atspi_client import (  # noqa: E402
    Atspi,
    CALL_TIMEOUT_MS,
    Failure,
    GLib,
    START_S,
    STEP_S,
    act,
    checked,
    close_by_window_manager,
    descendants,
    find,
    role_name,
    wait_for,
    wait_until_active,
)

import pyatspi  # noqa: E402

# A burst is over once the program has been quiet this long.
QUIET_S = 0.3
POLL_S = 0.0005
COUNTS = re.compile(r"красных (\d) из 3, синих (\d), зелёных (\d)")


class Events:
    """Every AT-SPI event that the program sends, with the time it came."""

    def __init__(self, pid):
        self.pid = pid
        self.senders = {}
        self.seen = []
        self.listener = Atspi.EventListener.new(self._arrived)
        for kind in ("object:", "window:", "focus:", "document:"):
            self.listener.register(kind)

    def _arrived(self, event):
        now = time.monotonic()
        sender = event.sender
        if sender is None:
            return
        pid = self.senders.get(id(sender))
        if pid is None:
            try:
                pid = sender.get_process_id()
            except GLib.Error:
                pid = -1
            # Held, so that its id stays its own.
            self.senders[id(sender)] = pid
            self.senders[id(sender), "object"] = sender
        if pid == self.pid:
            self.seen.append((now, event.type, event.detail1, event.source))

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def mark(self):
        self.pump()
        return len(self.seen)

    def wait(self, what, since, predicate, seconds=STEP_S):
        """The first event from index `since` on that predicate accepts:
        (its index, its time)."""
        deadline = time.monotonic() + seconds
        looked = since
        while True:
            self.pump()
            while looked < len(self.seen):
                when, kind, detail, source = self.seen[looked]
                if predicate(kind, detail, source):
                    return looked, when
                looked += 1
            if time.monotonic() > deadline:
                kinds = [kind for _, kind, _, _ in self.seen[since:]]
                raise Failure(f"not within {seconds} s: {what}; the program sent {kinds}")
            time.sleep(POLL_S)

    def settle(self):
        """Waits until the program has been quiet for a while; the number
        of events seen so far."""
        deadline = time.monotonic() + STEP_S
        while True:
            count = self.mark()
            last = self.seen[-1][0] if self.seen else 0
            if time.monotonic() - last >= QUIET_S:
                return count
            if time.monotonic() > deadline:
                raise Failure(f"the program did not fall quiet within {STEP_S} s")
            time.sleep(0.01)

    def kinds(self, start, end):
        tally = {}
        for _, kind, _, _ in self.seen[start:end]:
            tally[kind] = tally.get(kind, 0) + 1
        return ", ".join(f"{n} {kind}" for kind, n in sorted(tally.items(), key=lambda item: -item[1]))


def role(source):
    try:
        return source.getRole()
    except GLib.Error:
        return None


def notification_shown(kind, detail, source):
    return kind == "object:state-changed:showing" and detail == 1 and role(source) == pyatspi.ROLE_NOTIFICATION


def alert_active(kind, _detail, source):
    return kind == "window:activate" and role(source) == pyatspi.ROLE_ALERT


def focused(kind, detail, _source):
    return kind == "object:state-changed:focused" and detail == 1


def sent(*keys):
    """Types the keys, without waiting: the listener must see the events as
    they come. Returns the time they went and the xdotool process."""
    started = time.monotonic()
    return started, subprocess.Popen(["xdotool", "key", "--delay", "0", *keys])


class Game:
    def __init__(self, path):
        self.program = atspi_client.Program(path, quiet=True)
        self.program.connect(START_S)
        self.events = Events(self.program.process.pid)
        main = self.program.main
        self.board = find(main, "panel", "Корзина")
        self.next_step = find(main, "push button", "Следующий ход")
        self.turns = 0
        self.moves = [node for node in descendants(main) if role_name(node) == "check box"]
        self.menu = {item.name: item for item in descendants(main) if role_name(item) == "menu item"}
        wait_until_active("Мирвола")

    def counts(self):
        match = COUNTS.search(self.board.description)
        if not match:
            raise Failure(f"the board says {self.board.description!r}")
        return [int(n) for n in match.groups()]

    def choose(self, index):
        start, xdotool = sent(f"ctrl+{index + 1}")
        xdotool.wait(10)
        wait_for(f"move {index + 1} chosen", lambda: checked(self.moves[index]))
        self.events.settle()

    def tab_there_and_back(self):
        """Tab and Shift+Tab between the history and «Следующий ход»: the
        times to their focus events."""
        times = []
        for keys in ("Tab", "shift+Tab"):
            mark = self.events.mark()
            start, xdotool = sent(keys)
            _, when = self.events.wait(f"{keys} to move the focus", mark, focused)
            xdotool.wait(10)
            times.append(when - start)
            self.events.settle()
        return times

    def play(self):
        """Ctrl+Enter: the time to the sentence (None when the game ended
        without one), the events to the sentence and to the result dialog's
        activation (None where there was none), the events in the whole
        burst, and what the events up to the later of the two were."""
        mark = self.events.settle()
        start, xdotool = sent("ctrl+Return")

        def said_or_ended(kind, detail, source):
            return notification_shown(kind, detail, source) or alert_active(kind, detail, source)

        index, when = self.events.wait("the turn's sentence or the result", mark, said_or_ended)
        xdotool.wait(10)
        to_sentence = to_result = None
        if self.events.seen[index][1] == "window:activate":
            to_result = index + 1 - mark
        else:
            to_sentence = index + 1 - mark
            # At the game's end the sentence may come before the result.
            try:
                result, _ = self.events.wait("the result", index + 1, alert_active, QUIET_S * 2)
                to_result = result + 1 - mark
            except Failure:
                pass
        total = self.events.settle()
        switched = [kind for _, kind, _, source in self.events.seen[mark:total]
                    if kind in ("object:state-changed:enabled", "object:state-changed:sensitive")
                    and source == self.next_step]
        if switched:
            raise Failure(f"«Следующий ход» was told switched within the turn: {switched}")
        self.turns += 1
        took = when - start if to_sentence is not None else None
        last = max(n for n in (to_sentence, to_result) if n is not None)
        return took, to_sentence, to_result, total - mark, self.events.kinds(mark, mark + last)

    def answer_yes(self):
        """Enter in the result dialog: «Да» starts the next game."""
        mark = self.events.mark()
        wait_until_active("Результат")
        start, xdotool = sent("Return")
        xdotool.wait(10)
        self.events.wait("the next game", mark, notification_shown)
        wait_until_active("Мирвола")
        self.events.settle()

    def use_settings(self, red, blue, green):
        """Start counts from the settings dialog, the player first, ticked."""
        act(self.menu["Настройка"], "Press")
        dialog = wait_for("the settings dialog", lambda: self.program.window("dialog", "Настройка"))
        for name, value in (("Красных", red), ("Синих", blue), ("Зелёных", green)):
            box = find(dialog, "combo box", name)
            edit = next(node for node in descendants(box) if role_name(node) == "text")
            edit.queryEditableText().setTextContents(value)
        player = find(dialog, "radio button", "игрок")
        actions = player.queryAction()
        actions.doAction(0)
        use = find(dialog, "check box", "Использовать настройки")
        if not checked(use):
            act(use, "Toggle")
        wait_for("the settings to be ticked", lambda: checked(use) and checked(player))
        close_by_window_manager(self.program, dialog, "Настройка")
        wait_until_active("Мирвола")
        mark = self.events.mark()
        act(self.menu["Новая"], "Press")
        self.events.wait("the new game", mark, notification_shown)
        self.events.settle()


def spread(values):
    ms = sorted(v * 1000 for v in values)
    if len(ms) >= 4:
        q = statistics.quantiles(ms, n=4)
        quartiles = f", quartiles {q[0]:.1f}-{q[2]:.1f}"
    else:
        quartiles = ""
    return f"median {statistics.median(ms):.1f} ms (range {ms[0]:.1f}-{ms[-1]:.1f}{quartiles})"


def timed_moves(game, moves):
    said, tabbed, counts = [], [], []
    for _ in range(moves * 3):
        if len(said) >= moves:
            break
        basket = game.counts()
        colour = next(c for c in range(3) if basket[c] < 3)
        index = colour * 3
        if not checked(game.moves[index]):
            game.choose(index)
        tabbed.extend(game.tab_there_and_back())
        took, to_sentence, to_result, burst, kinds = game.play()
        if to_result is not None:
            print(f"game's end: {to_sentence} events to the sentence, {to_result} to the result, "
                  f"{burst} in all ({kinds})", flush=True)
            game.answer_yes()
            continue
        said.append(took)
        counts.append(to_sentence)
        print(f"turn: {took * 1000:.1f} ms, {to_sentence} events to the sentence, {burst} in all ({kinds})",
              flush=True)
    if len(said) < moves:
        raise Failure(f"only {len(said)} turns in {moves * 3} tries")
    return said, tabbed, counts


def endings(game, rounds, start, move):
    """Games from `start` in which the player's `move` leaves the computer
    three green balls to win with."""
    game.use_settings(*(str(n) for n in start))
    worst = []
    for _ in range(rounds):
        if game.counts() != start:
            raise Failure(f"the game started on {game.counts()}")
        if not checked(game.moves[move]):
            game.choose(move)
        took, to_sentence, to_result, burst, kinds = game.play()
        if game.counts() != [3, 3, 3] or to_result is None:
            raise Failure(f"the computer did not end the game: {game.counts()}")
        print(f"computer's 3-ball win from {start}, move {move + 1}: {to_sentence} events to the sentence, "
              f"{to_result} to the result, {burst} in all ({kinds})", flush=True)
        worst.append(to_result)
        game.answer_yes()
    return worst


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    moves = int(sys.argv[2]) if len(sys.argv) >= 3 else 10
    rounds = int(sys.argv[3]) if len(sys.argv) >= 4 else 5
    Atspi.set_timeout(CALL_TIMEOUT_MS, int(START_S * 1000))
    game = None
    try:
        game = Game(sys.argv[1])
        said, tabbed, counts = timed_moves(game, moves)
        # One blue ball, as a player may; three, the most a turn can send.
        worst = endings(game, rounds, [3, 2, 0], 3)
        most = endings(game, rounds, [3, 0, 0], 5)
    except (Failure, GLib.Error, subprocess.TimeoutExpired) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    finally:
        if game:
            game.program.stop()
    share = statistics.median(said) - statistics.median(tabbed)
    print(f"Ctrl+Enter to the spoken sentence: {spread(said)} over {len(said)} turns")
    print(f"Tab to its focus event:            {spread(tabbed)} over {len(tabbed)} keys")
    print(f"the program's share:               {share * 1000:.1f} ms (difference of the medians)")
    print(f"events to the sentence:            at most {max(counts)} in a turn, median {statistics.median(counts)}")
    print(f"events to the result, computer's 3-ball win after 1 blue: at most {max(worst)} over {len(worst)} games")
    print(f"events to the result, computer's 3-ball win after 3 blue: at most {max(most)} over {len(most)} games")
    print(f"«Следующий ход» told switched:  in none of {game.turns} turns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
