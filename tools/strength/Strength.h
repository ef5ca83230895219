#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/Player.h"
#include "tools/strength/Fraction.h"
#include "tools/strength/Nim.h"

namespace strength {

// What the shipped opponent does at one level: for each basket index, the
// moves that share its best total, each as likely as the others (empty for
// the full basket).
using Choices = std::array<MoveSet, BasketIndexCount>;
Choices ComputerChoices(std::int16_t level);

// The person at the keyboard, as the study models them.
enum class Opponent {
    Perfect, // a winning move whenever there is one, else any move that fits
    Random,  // any move that fits
};

// The computer's chance to win from a new game's start: each colour 0, 1 or
// 2 balls, all 27 starts equally likely.
struct WinChances {
    Fraction playerFirst;
    Fraction computerFirst;
    Fraction eitherFirst; // who moves first drawn at random, as the game does
};
WinChances ChancesAgainst(Opponent opponent, const Choices& choices);

// Among the open baskets that have a winning move: those where every move
// the computer picks among wins, where some do, and where none does.
struct ChoiceShares {
    int always = 0;
    int sometimes = 0;
    int never = 0;
};
ChoiceShares SharesOf(const Choices& choices);

struct LevelStrength {
    std::int16_t level = 0;
    WinChances vsPerfect;
    WinChances vsRandom;
    ChoiceShares choices;
};

struct StrengthTable {
    std::vector<LevelStrength> levels; // MinDepth..MaxDepth in order
    // The lowest level from which on every level picks among the same moves
    // in every basket; MaxDepth when no two levels do.
    std::int16_t alikeFrom = MaxDepth;
    // The open baskets that have a winning move.
    int basketsWithWin = 0;
};
StrengthTable MeasureStrength();

} // namespace strength
