/*
 * Checks how the computer player searches and picks a move in a game where red, blue and green
 * balls are added until each colour has three. MakeMove marks in a table, one row per level of
 * depth, which moves can lead to a full basket; weighs each column into a total; and draws among
 * the moves with the highest total. The tests compare the table with a second search written here,
 * the totals with worked cases, and the draw with scripted random numbers. The last tests count or
 * fail allocations to pin down what changing the depth and constructing a player may do.
 */
#include "game/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <type_traits>
#include <vector>

#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeCRandom.h"

using Totals = std::array<std::int16_t, MoveCount>;

namespace {

// Expected total of a move that does not fit. The mark comes through as it is, with no weight for
// the depth.
constexpr std::int16_t X = InvalidMark;

Totals TotalsOf(const Player& p)
{
    Totals t{};
    std::copy(p.Totals().begin(), p.Totals().end(), t.begin());
    return t;
}

std::vector<std::int16_t> TableOf(const Player& p)
{
    return {p.ScoreTable().begin(), p.ScoreTable().end()};
}

Basket MakeBasket(Counts counts)
{
    Basket basket;
    basket.counts = counts;
    return basket;
}

// An index stands for a colour and an amount, three amounts to a colour. Index 7 is two green
// balls: it fits 3/3/1, where green reaches 3, but not 3/3/2, where it would reach 4.
bool Fits(const Counts& c, int index)
{
    const int count = c[MoveColour(static_cast<std::int16_t>(index))] + MoveAmount(static_cast<std::int16_t>(index));
    return count >= 0 && count <= 3;
}

// Takes its own copy of the counts, so the caller's position stays as it was for the next move
// tried. It checks no range; call Fits first.
Counts Apply(Counts c, int index)
{
    c[MoveColour(static_cast<std::int16_t>(index))] += MoveAmount(static_cast<std::int16_t>(index));
    return c;
}

bool Full(const Counts& c) { return c == Counts{3, 3, 3}; }

// The same search written independently: a deeper mark is filed under the
// first move of its line, which gives the same table because every
// reordering of a line's moves is a line too.
std::vector<std::int16_t> ReferenceTable(Counts start, int depth, long* adds = nullptr)
{
    // Row `level` holds the marks for the move at that level, counted from 0. Cells that no line
    // reaches stay 0.
    std::vector<std::int16_t> table(static_cast<std::size_t>(depth) * MoveCount, 0);
    long added = 0;
    // The lambda gets itself as an argument because it cannot name itself in its own body. `first`
    // is handed down unchanged, so that a fill at any level marks the column of the line's opening
    // move.
    auto deeper = [&](auto& self, Counts state, int level, int first) -> void {
        if (level >= depth)
            return;
        for (int m = 0; m < MoveCount; ++m) {
            if (!Fits(state, m))
                continue;
            // Counts each fitting move tried, including those that fill the basket and end their
            // line.
            ++added;
            const Counts next = Apply(state, m);
            if (Full(next))
                table[level * MoveCount + first] = 1;
            else
                self(self, next, level + 1, first);
        }
    };
    for (int m = 0; m < MoveCount; ++m) {
        if (!Fits(start, m)) {
            // Only row 0 can hold this mark; further down, a move that does not fit is simply
            // passed over.
            table[m] = InvalidMark;
            continue;
        }
        ++added;
        const Counts next = Apply(start, m);
        if (Full(next))
            table[m] = 1;
        else
            deeper(deeper, next, 1, m);
    }
    if (adds)
        *adds = added;
    return table;
}

class PlayerTest : public ::testing::Test {
protected:
    // Reset brings back the real clock, so the fixed time has to be set after it. A fixed time
    // gives a fixed seed, and with it repeatable draws.
    void SetUp() override
    {
        fake_crand::Reset();
        fake_crand::SetNow(42);
    }

    // Runs one move on a copy of `counts` and returns the totals it weighed.
    static Totals TotalsFor(Counts counts, std::int16_t depth)
    {
        Basket basket = MakeBasket(counts);
        Player player(&basket, depth);
        std::int16_t amount = 0, colour = 0;
        player.MakeMove(amount, colour);
        return TotalsOf(player);
    }
};

struct TotalsCase {
    Counts basket;
    std::int16_t depth;
    Totals totals;
};

class PlayerTotals : public PlayerTest, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(PlayerTotals, WeighsEveryMove)
{
    EXPECT_EQ(TotalsFor(GetParam().basket, GetParam().depth), GetParam().totals);
}

// A mark at level n weighs depth minus n, added for the computer's own levels (even) and
// subtracted for the opponent's (odd). For 3/2/0 at depth 5, one blue leaves three green: the fill
// can come at level 1 (-4), level 2 (+3) or level 3 (-2), in total -3.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerTotals, ::testing::Values(
    TotalsCase{{0, 0, 0}, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    TotalsCase{{0, 0, 0}, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    TotalsCase{{0, 0, 0}, 5, {-1, -1, 2, -1, -1, 2, -1, -1, 2}},
    TotalsCase{{0, 0, 0}, 10, {-3, -5, 6, -3, -5, 6, -3, -5, 6}},
    TotalsCase{{3, 3, 0}, 5, {X, X, X, X, X, X, -1, -4, 5}},
    TotalsCase{{3, 3, 1}, 5, {X, X, X, X, X, X, -4, 5, X}},
    TotalsCase{{3, 2, 0}, 5, {X, X, X, -3, X, X, 1, 3, -4}},
    TotalsCase{{2, 2, 2}, 5, {3, X, X, 3, X, X, 3, X, X}},
    TotalsCase{{3, 3, 3}, 5, {X, X, X, X, X, X, X, X, X}}));

TEST_F(PlayerTest, OneBallShortScoresTheDepthForTheFillingMoveAtEveryDepth)
{
    for (std::int16_t depth = 1; depth <= 10; ++depth) {
        const Totals expected{X, X, X, X, X, X, depth, X, X};
        EXPECT_EQ(TotalsFor({3, 3, 2}, depth), expected) << "depth " << depth;
    }
}

TEST_F(PlayerTest, EmptyBasketAtDepthFiveMarksTheExpectedRows)
{
    Basket basket = MakeBasket({0, 0, 0});
    Player player(&basket, 5);
    std::int16_t amount = 0, colour = 0;
    ASSERT_TRUE(player.MakeMove(amount, colour));

    const std::vector<std::int16_t> table = TableOf(player);
    // Three moves fill an empty basket only if each brings three balls, so row 2 marks just the
    // three-ball columns. Four or five moves can open with any amount, so rows 3 and 4 are marked
    // throughout.
    const std::vector<std::int16_t> expected = {
        0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 1, 0, 0, 1, 0, 0, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1,
    };
    EXPECT_EQ(table, expected);
}

TEST_F(PlayerTest, ScoreTableMatchesAnIndependentSearchOnEveryBasketAndDepth)
{
    for (const Counts& counts : BasketsInPlay()) {
        for (std::int16_t depth = 1; depth <= 10; ++depth) {
            Basket basket = MakeBasket(counts);
            Player player(&basket, depth);
            std::int16_t amount = 0, colour = 0;
            // The result is not checked, because the list includes the full basket, where no move
            // is possible but the table must still match.
            player.MakeMove(amount, colour);
            ASSERT_EQ(TableOf(player), ReferenceTable(counts, depth))
                << counts[0] << "/" << counts[1] << "/" << counts[2] << " depth " << depth;
        }
    }
}

TEST(ReferenceSearchTest, HasTheKnownSizeFromAnEmptyBasket)
{
    long adds = 0;
    ReferenceTable({0, 0, 0}, 5, &adds);
    EXPECT_EQ(adds, 4755);
    ReferenceTable({0, 0, 0}, 9, &adds);
    EXPECT_EQ(adds, 24135);
    // Adding one ball at a time fills an empty basket in nine moves, the longest line there is. A
    // tenth level therefore tries nothing more, and the count stays the same.
    ReferenceTable({0, 0, 0}, 10, &adds);
    EXPECT_EQ(adds, 24135);
}

TEST_F(PlayerTest, ChoosesOnlyAmongTheRightMoves)
{
    for (const Counts& counts : BasketsInPlay()) {
        if (Full(counts))
            continue;
        // Sorts the fitting moves by the rules of the game alone, without the player's scores:
        // those that fill the basket at once, and those after which no single reply can fill it.
        // Moves that hand the opponent the fill go in neither list.
        std::vector<int> fillers, safe;
        for (int m = 0; m < MoveCount; ++m) {
            if (!Fits(counts, m))
                continue;
            const Counts next = Apply(counts, m);
            if (Full(next)) {
                fillers.push_back(m);
                continue;
            }
            bool replyFills = false;
            for (int reply = 0; reply < MoveCount; ++reply)
                replyFills = replyFills || (Fits(next, reply) && Full(Apply(next, reply)));
            if (!replyFills)
                safe.push_back(m);
        }
        for (std::int16_t depth = 1; depth <= 10; ++depth) {
            const Totals totals = TotalsFor(counts, depth);
            const std::int16_t best = *std::max_element(totals.begin(), totals.end());
            std::vector<int> bestMoves;
            for (int m = 0; m < MoveCount; ++m) {
                if (totals[m] == best)
                    bestMoves.push_back(m);
            }
            const auto where = testing::Message() << counts[0] << "/" << counts[1] << "/" << counts[2] << " depth " << depth;
            if (!fillers.empty()) {
                // A basket can be filled in one move only if a single colour is short, so there is
                // at most one such move, and it must be the sole best.
                EXPECT_EQ(bestMoves, fillers) << where;
            } else if (depth >= 2 && !safe.empty()) {
                // Depth 1 does not see the reply, so this holds from depth 2. Where every move
                // allows a fill, as from 3/2/2, there is nothing to check.
                for (const int m : bestMoves)
                    EXPECT_NE(std::find(safe.begin(), safe.end(), m), safe.end()) << where << " move " << m;
            }
        }
    }
}

struct MoveCase {
    Counts basket;
    std::int16_t depth;
    int draw;
    std::int16_t amount;
    std::int16_t colour;
};

class PlayerMoves : public PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

// The draw picks its place among the equally best moves by remainder: 32765 mod 3 is 2, which
// takes the third of the three-ball moves, green.
TEST_P(PlayerMoves, PlaysTheDrawnBestMoveOnTheBasket)
{
    const MoveCase& c = GetParam();
    fake_crand::Script({c.draw});
    Basket basket = MakeBasket(c.basket);
    Player player(&basket, c.depth);
    std::int16_t amount = -9, colour = -9;

    ASSERT_TRUE(player.MakeMove(amount, colour));

    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(colour, c.colour);
    Counts expected = c.basket;
    expected[c.colour] += c.amount;
    EXPECT_EQ(basket.counts, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerMoves, ::testing::Values(
    MoveCase{{3, 3, 2}, 1, 0, 1, Green},
    MoveCase{{3, 3, 2}, 10, 7, 1, Green},
    MoveCase{{3, 3, 0}, 5, 1, 3, Green},
    MoveCase{{3, 3, 1}, 5, 2, 2, Green},
    MoveCase{{3, 2, 0}, 5, 0, 2, Green},
    // Nine equal moves: index r mod 9.
    MoveCase{{0, 0, 0}, 1, 7, 2, Green},
    MoveCase{{0, 0, 0}, 2, 12, 1, Blue},
    // Three equal best moves, three balls of a colour: pick r mod 3.
    MoveCase{{0, 0, 0}, 5, 0, 3, Red},
    MoveCase{{0, 0, 0}, 5, 4, 3, Blue},
    MoveCase{{0, 0, 0}, 5, 32765, 3, Green},
    // Moves that do not fit are dropped from the count once a real one comes.
    MoveCase{{2, 2, 2}, 5, 2, 1, Green},
    MoveCase{{2, 2, 2}, 5, 3, 1, Red}));

TEST_F(PlayerTest, ReseedsFromTheClockBeforeEachChoice)
{
    fake_crand::SetNow(777);
    Basket basket = MakeBasket({0, 0, 0});
    Player player(&basket, 5);
    // Taken after construction, so that only seeding done by MakeMove is counted.
    const int seeds = fake_crand::SeedCalls();
    std::int16_t amount = 0, colour = 0;

    ASSERT_TRUE(player.MakeMove(amount, colour));

    EXPECT_EQ(fake_crand::SeedCalls() - seeds, 1);
    EXPECT_EQ(fake_crand::LastSeed(), 777u);
}

TEST_F(PlayerTest, ChoicesWithinTheSameSecondTakeTheSamePlace)
{
    std::int16_t firstColour = -1, secondColour = -1, amount = 0;
    Basket first = MakeBasket({0, 0, 0});
    Basket second = MakeBasket({0, 0, 0});
    Player a(&first, 5);
    Player b(&second, 5);
    ASSERT_TRUE(a.MakeMove(amount, firstColour));
    ASSERT_TRUE(b.MakeMove(amount, secondColour));
    // The three best moves from an empty basket all take three balls and differ only in colour, so
    // comparing colours is enough.
    EXPECT_EQ(firstColour, secondColour);
}

TEST_F(PlayerTest, FailsWithoutTouchingBasketOrOutputs)
{
    // Besides the full basket, two that hold more than three of a colour: no move fits those
    // either. The outputs start at odd values so that any write to them would show.
    for (const Counts counts : {Counts{3, 3, 3}, Counts{4, 3, 3}, Counts{4, 4, 4}}) {
        fake_crand::Script({4});
        Basket basket = MakeBasket(counts);
        Player player(&basket, 5);
        std::int16_t amount = 11, colour = 22;

        EXPECT_FALSE(player.MakeMove(amount, colour));

        EXPECT_EQ(basket.counts, counts);
        EXPECT_EQ(amount, 11);
        EXPECT_EQ(colour, 22);
        // All nine moves tie at -127; the one picked is kept as the last choice.
        EXPECT_EQ(player.LastChoice(), std::make_pair(std::int16_t{2}, std::int16_t{Blue}));
    }
}

TEST_F(PlayerTest, MakeMoveAllocatesNothing)
{
    Basket basket = MakeBasket({0, 0, 0});
    Player player(&basket, 10);
    std::int16_t amount = 0, colour = 0;
    // Counted from after the constructor, which allocates the table. Depth 10 gives the largest
    // table and the longest search.
    const long before = allocation_counter::Count();
    ASSERT_TRUE(player.MakeMove(amount, colour));
    EXPECT_EQ(allocation_counter::Count(), before);
}

TEST_F(PlayerTest, SetDepthAcceptsOneToTen)
{
    struct Case {
        std::int16_t depth;
        bool accepted;
    };
    // Both ends of the range and the values just outside them. After a refusal the old depth of 5
    // must still give a table of the right size and a correct search.
    for (const Case c : {Case{0, false}, Case{11, false}, Case{-1, false}, Case{SHRT_MIN, false},
                         Case{1, true}, Case{10, true}, Case{5, true}}) {
        Basket basket = MakeBasket({0, 0, 0});
        Player player(&basket, 5);
        const std::int16_t expected = c.accepted ? c.depth : 5;

        EXPECT_EQ(player.SetDepth(c.depth), c.accepted) << c.depth;

        EXPECT_EQ(player.Depth(), expected);
        EXPECT_EQ(TableOf(player).size(), static_cast<std::size_t>(expected) * MoveCount);
        std::int16_t amount = 0, colour = 0;
        ASSERT_TRUE(player.MakeMove(amount, colour));
        EXPECT_EQ(TableOf(player), ReferenceTable({0, 0, 0}, expected)) << c.depth;
    }
}

TEST_F(PlayerTest, SetDepthAllocatesAFreshTableEvenForTheSameDepth)
{
    Basket basket = MakeBasket({0, 0, 0});
    Player player(&basket, 5);
    const long before = allocation_counter::Count();
    EXPECT_TRUE(player.SetDepth(5));
    EXPECT_EQ(allocation_counter::Count() - before, 1);
    // A depth out of range has to be refused before anything is allocated.
    const long refused = allocation_counter::Count();
    EXPECT_FALSE(player.SetDepth(11));
    EXPECT_EQ(allocation_counter::Count(), refused);
}

TEST_F(PlayerTest, SetDepthKeepsTheOldTableWhenAllocationFails)
{
    Basket basket = MakeBasket({0, 0, 0});
    Player player(&basket, 5);
    const std::int16_t* table = player.ScoreTable().data();

    // Set only once the player exists, since its constructor allocates too and would use up the
    // failure.
    allocation_counter::FailNext(1);
    EXPECT_FALSE(player.SetDepth(8));

    EXPECT_EQ(player.Depth(), 5);
    // The same address shows that the old table was neither released nor replaced, which requires
    // getting the new one first.
    EXPECT_EQ(player.ScoreTable().data(), table);
    std::int16_t amount = 0, colour = 0;
    EXPECT_TRUE(player.MakeMove(amount, colour));
    EXPECT_EQ(TotalsOf(player), (Totals{-1, -1, 2, -1, -1, 2, -1, -1, 2}));
}

TEST_F(PlayerTest, ConstructorThrowsWhenTheTableCannotBeAllocated)
{
    Basket basket = MakeBasket({0, 0, 0});
    allocation_counter::FailNext(1);
    // A constructor has no result to return, so the failure comes out as an exception, where
    // SetDepth returns false.
    EXPECT_THROW(Player(&basket, 5), std::bad_alloc);
}

// Checked at compile time: each player works on a basket given by address and a table allocated
// for it, and must not become copyable.
static_assert(!std::is_copy_constructible_v<Player>);
static_assert(!std::is_copy_assignable_v<Player>);

} // namespace
