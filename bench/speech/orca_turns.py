#!/usr/bin/python3
"""How Orca speaks a turn of the real program: over TURNS turns that go on
(20 by default), played by keys as in the Orca test, how often each move
was said from Ctrl+Enter to the turn's sentence, as its history line or in
the sentence, and the time from the key to the sentence in Orca's log.

    orca_turns.py PATH-TO-MIRVOLA [TURNS]

Run it under tests/orca/with-orca.sh. A game that ends is answered «Нет»
and a new one started from the menu; its last turn is not counted. It
prints one line a turn and a summary with the median and p90.
"""

import os
import re
import statistics
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "support"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "orca"))

import play_by_keys_with_orca as spoken  # noqa: E402
from atspi_client import Program, key, wait_until_active  # noqa: E402

START_S = 30.0
LINE = re.compile(spoken.HISTORY_MOVE.pattern)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[round(share * (len(ordered) - 1))]


def play(orca, turns):
    counts, _ = spoken.new_game(orca)
    delays, said, lines = [], [], 0
    while len(delays) < turns:
        wait_until_active("Мирвола", START_S, interval=0.1)
        index = spoken.a_move_that_fits(counts)
        spoken.choose(orca, index)
        orca.pass_over()
        orca.read_out = []
        sent = key("ctrl+Return")
        when, text, heard = orca.wait_for("the turn or the result",
                                          lambda text: spoken.TURN.match(text) or text.startswith("тревога"))
        if text.startswith("тревога"):
            wait_until_active("Результат", START_S, interval=0.1)
            key("Escape")
            orca.wait_for_exactly(spoken.GAME_OVER)
            counts, _ = spoken.new_game(orca)
            continue
        _, moves, counts = spoken.parse_turn(spoken.TURN.match(text))
        texts = heard + orca.read_out
        times = [spoken.times_said(texts, by_computer, *move) for by_computer, move in enumerate(moves)]
        lines += sum(1 for text in texts if LINE.search(text))
        delays.append(when - sent)
        said.append(times)
        print(f"turn {len(delays)}: the player's move said {times[0]}, the computer's {times[1]}, "
              f"the sentence {1000 * (when - sent):.0f} ms after the key", flush=True)
    for who, by in (("the player's", 0), ("the computer's", 1)):
        times = [each[by] for each in said]
        print(f"{who} move said per turn: mean {statistics.mean(times):.2f}, from {min(times)} to {max(times)}")
    print(f"history lines said: {lines} in {turns} turns")
    print(f"key to the turn's sentence: median {1000 * statistics.median(delays):.0f} ms, "
          f"p90 {1000 * percentile(delays, 0.9):.0f} ms, max {1000 * max(delays):.0f} ms", flush=True)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    log = os.environ.get("MIRVOLA_ORCA_LOG")
    if not log:
        sys.exit("MIRVOLA_ORCA_LOG is not set: run this under tests/orca/with-orca.sh")
    turns = int(sys.argv[2]) if len(sys.argv) == 3 else 20
    orca = spoken.Orca(log)
    orca.skip_past()
    program = spoken.MIRVOLA = Program(sys.argv[1])
    try:
        spoken.start(orca)
        play(orca, turns)
    finally:
        program.stop()


if __name__ == "__main__":
    main()
