/*
 * Checks the strength measurements in three layers: the rule for winning moves against a solver,
 * the exact fractions that carry the results, and the figures of ten levels. Fractions are
 * compared as reduced text, so the pinned figures hold exactly and need no tolerance. The last
 * test relies on the first two: a wrong winning move or sum would shift its figures as well.
 */
#include "tools/strength/Strength.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using strength::Fraction;

std::string Name(const Counts& c)
{
    return std::to_string(c[Red]) + "/" + std::to_string(c[Blue]) + "/" + std::to_string(c[Green]);
}

// Two independent ways to the same answer must agree. The count is asserted first, since an empty
// or short list would let the loop pass without proving much; it is one less than the 4 * 4 * 4 =
// 64 baskets of 0..3 balls.
TEST(StrengthNimTest, ClosedFormMatchesTheExhaustiveSolverOnEveryOpenBasket)
{
    ASSERT_EQ(strength::OpenBaskets().size(), 63u);
    for (const Counts& counts : strength::OpenBaskets())
        EXPECT_EQ(strength::WinningMoves(counts), strength::SolvedWinningMoves(counts)) << Name(counts);
}

TEST(StrengthFractionTest, StaysReducedAndRefusesToOverflow)
{
    EXPECT_EQ(Fraction(6, 8), Fraction(3, 4));
    EXPECT_EQ((Fraction(1, 6) + Fraction(1, 3)).ToString(), "1/2");
    EXPECT_EQ((Fraction(2, 9) * Fraction(3, 4)).ToString(), "1/6");
    EXPECT_EQ((Fraction() * Fraction(5, 7)).ToString(), "0/1");
    const Fraction tiny(1, 1ull << 40);
    // The denominator would be 2^80, beyond 64 bits, and a numerator of 1 leaves nothing to
    // cancel.
    EXPECT_THROW(tiny * tiny, std::overflow_error);
    // The common denominator is (2^40 - 1)(2^40 + 1) = 2^80 - 1. The two factors are odd and
    // differ by 2, so they share no divisor that could shrink it.
    EXPECT_THROW(Fraction(1, (1ull << 40) - 1) + Fraction(1, (1ull << 40) + 1), std::overflow_error);
    EXPECT_THROW(Fraction(1, 0), std::domain_error);
}

// The measured figures of every level. A change to the opponent's play moves
// one of these; the failure names the level and the figure.
struct Pinned {
    const char* vsPerfect[3]{}; // player first, computer first, either first
    const char* vsRandom[3]{};
    // Counts of baskets, which add up to the 48 of basketsWithWin in each row, as in 36 + 9 + 3.
    int always, sometimes, never;
};

// The row index plus one is the level. The third chance is the mean of the first two: level 3 has
// (17/162 + 47/162) / 2 = 16/81. Rows 7 to 10 are equal, which is what alikeFrom reports.
constexpr Pinned Table[] = {
    {{"13/270", "133879/816480", "173191/1632960"}, {"1807/3240", "2027/3240", "71/120"}, 10, 38, 0},
    {{"149/1620", "24163/116640", "34891/233280"}, {"74161/102060", "153943/204120", "2239/3024"}, 16, 32, 0},
    {{"17/162", "47/162", "16/81"}, {"11306261/14696640", "4057/4860", "23574629/29393280"}, 18, 30, 0},
    {{"14/81", "37/81", "17/54"}, {"2427919/2939328", "4333/4860", "25242587/29393280"}, 30, 18, 0},
    {{"11/54", "29/54", "10/27"}, {"697447/816480", "3019/3240", "291647/326592"}, 33, 15, 0},
    {{"11/54", "47/81", "127/324"}, {"45799/54432", "368/405", "476291/544320"}, 36, 9, 3},
    {{"11/54", "52/81", "137/324"}, {"229051/272160", "295/324", "476851/544320"}, 39, 6, 3},
    {{"11/54", "52/81", "137/324"}, {"229051/272160", "295/324", "476851/544320"}, 39, 6, 3},
    {{"11/54", "52/81", "137/324"}, {"229051/272160", "295/324", "476851/544320"}, 39, 6, 3},
    {{"11/54", "52/81", "137/324"}, {"229051/272160", "295/324", "476851/544320"}, 39, 6, 3},
};

// Taking the array by reference fixes its length at three. The checks do not stop the test, so one
// run reports each figure that moved.
void ExpectChances(const strength::WinChances& got, const char* const (&pinned)[3], const std::string& where)
{
    EXPECT_EQ(got.playerFirst.ToString(), pinned[0]) << where << ", player first";
    EXPECT_EQ(got.computerFirst.ToString(), pinned[1]) << where << ", computer first";
    EXPECT_EQ(got.eitherFirst.ToString(), pinned[2]) << where << ", either first";
}

TEST(StrengthTableTest, PinsEveryFigureOfEveryLevel)
{
    const strength::StrengthTable table = strength::MeasureStrength();
    // Must stop the test on a mismatch, because the loop indexes levels by the rows of Table.
    ASSERT_EQ(table.levels.size(), std::size(Table));
    for (std::size_t i = 0; i < std::size(Table); ++i) {
        const strength::LevelStrength& got = table.levels[i];
        const Pinned& pinned = Table[i];
        const std::string level = "level " + std::to_string(i + 1);
        EXPECT_EQ(got.level, static_cast<std::int16_t>(i + 1));
        ExpectChances(got.vsPerfect, pinned.vsPerfect, level + ", against a perfect player");
        ExpectChances(got.vsRandom, pinned.vsRandom, level + ", against a random player");
        EXPECT_EQ(got.choices.always, pinned.always) << level << ", baskets where every pick wins";
        EXPECT_EQ(got.choices.sometimes, pinned.sometimes) << level << ", baskets where some picks win";
        EXPECT_EQ(got.choices.never, pinned.never) << level << ", baskets where no pick wins";
    }
    EXPECT_EQ(table.basketsWithWin, 48);
    EXPECT_EQ(table.alikeFrom, 7) << "the first level from which on all levels pick alike";
}

} // namespace
