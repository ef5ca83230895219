#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "game/Basket.h"

namespace strength {

// The positions of the study are baskets' counters, Counts; the rules on
// them are the game's own, Basket's.
// A set of moves, by MoveIndex.
using MoveSet = std::bitset<MoveCount>;

// A basket's place in BasketsInPlay().
inline constexpr int BasketIndexCount = BasketsInPlayCount;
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
