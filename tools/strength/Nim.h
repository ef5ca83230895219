#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "game/Basket.h"

namespace strength {

// A basket's three counters, the positions of the study; the rules on them
// are the game's own, Basket's.
using Counts = std::array<std::int16_t, ColourCount>;
// A set of moves, by MoveIndex.
using MoveSet = std::bitset<MoveCount>;

// Every basket of 0..3 balls per colour has one of these indices, red
// slowest: red * 16 + blue * 4 + green.
inline constexpr int BasketIndexCount = 64;
int BasketIndex(const Counts& counts);

bool IsFull(const Counts& counts);
MoveSet FittingMoves(const Counts& counts);
// `move` must fit.
Counts Apply(const Counts& counts, int move);

// The 63 baskets that are not full, in index order.
std::vector<Counts> OpenBaskets();

// The moves after which the side that made them wins however the other side
// replies, found from the rule alone.
MoveSet WinningMoves(const Counts& counts);

// The same set, found by playing every line out; the yardstick for
// WinningMoves.
MoveSet SolvedWinningMoves(const Counts& counts);

} // namespace strength
