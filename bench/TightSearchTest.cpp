// The benchmark's yardstick must search exactly as the game's player does,
// or comparing their speed means nothing: the same score table for every
// basket in play, for starts the settings can write outside 0..3, and for
// every depth.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "bench/TightSearch.h"
#include "game/Player.h"

namespace {


// Nine balls that are not a full basket, counts past three, and counts
// below zero, which only some amounts lift back into 0..3.
constexpr Counts OutOfRange[] = {
    {4, 3, 2}, {2, 4, 3}, {3, 2, 4}, {3, 3, 4}, {6, 0, 0}, {5, 2, 2},
    {-1, 3, 3}, {3, -2, 3}, {-3, 0, 1}, {0, 0, -4}, {-1, -1, -1}};

std::string Describe(const Counts& c, int depth)
{
    return std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" + std::to_string(c[2]) + " at depth " +
           std::to_string(depth);
}

// Plays the player once from `counts` and checks the yardstick's marks and
// first best move against the player's table and totals.
template <typename Counter>
void ExpectSameSearch(const Counts& counts, std::int16_t depth)
{
    Basket basket;
    basket.counts = counts;
    Player player(&basket, depth);
    std::int16_t amount = 0, colour = 0;
    player.MakeMove(amount, colour);

    TightSearch<Counter> tight(depth);
    const int tightBest = tight.BestMove(static_cast<Counter>(counts[0]), static_cast<Counter>(counts[1]),
                                         static_cast<Counter>(counts[2]));

    std::vector<int> tightTable, playerTable;
    for (int level = 0; level < depth; ++level) {
        for (int move = 0; move < MoveCount; ++move) {
            tightTable.push_back(tight.Mark(level, move));
            playerTable.push_back(player.ScoreTable()[static_cast<std::size_t>(level * MoveCount + move)]);
        }
    }
    EXPECT_EQ(tightTable, playerTable) << Describe(counts, depth);

    int firstBest = 0;
    for (int move = 1; move < MoveCount; ++move) {
        if (player.Totals()[static_cast<std::size_t>(move)] > player.Totals()[static_cast<std::size_t>(firstBest)])
            firstBest = move;
    }
    EXPECT_EQ(tightBest, firstBest) << Describe(counts, depth);
}

class TightSearchMatchesPlayer : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(TightSearchMatchesPlayer, OnSixteenBitCounters)
{
    const auto inPlay = BasketsInPlay();
    std::vector<Counts> baskets(inPlay.begin(), inPlay.end());
    baskets.insert(baskets.end(), std::begin(OutOfRange), std::end(OutOfRange));
    for (const Counts& counts : baskets)
        ExpectSameSearch<std::int16_t>(counts, GetParam());
}

TEST_P(TightSearchMatchesPlayer, OnByteCounters)
{
    // Bytes hold no negative count; every other start is searched alike.
    const auto inPlay = BasketsInPlay();
    std::vector<Counts> baskets(inPlay.begin(), inPlay.end());
    for (const Counts& counts : OutOfRange) {
        if (counts[0] >= 0 && counts[1] >= 0 && counts[2] >= 0)
            baskets.push_back(counts);
    }
    for (const Counts& counts : baskets)
        ExpectSameSearch<std::uint8_t>(counts, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, TightSearchMatchesPlayer, ::testing::Range<std::int16_t>(MinDepth, MaxDepth + 1));

} // namespace
