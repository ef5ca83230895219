/*
 * Checks the basket's bounds, its fullness test and its random filling against a scripted random
 * source and a settable clock. A default-constructed basket seeds and draws at once, so a test
 * that counts seeds or draws takes its baseline after building its baskets, or relies on the zero
 * that the fixture's reset gives. Counts stand in the order red, blue, green, and the last test
 * ties that order to move numbers.
 */
#include "game/Basket.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "tests/support/FakeCRandom.h"

namespace {


// The constructor has already filled the basket at random when the counts are overwritten, so each
// call costs one seeding and three draws.
Basket MakeBasket(Counts counts)
{
    Basket basket;
    basket.counts = counts;
    return basket;
}

class BasketTest : public ::testing::Test {
protected:
    void SetUp() override { fake_crand::Reset(); }
};

// For a refused add, `after` repeats `before`, which checks that a refusal leaves the counts
// alone.
struct AddCase {
    Counts before;
    std::int16_t amount;
    std::int16_t colour;
    bool stored;
    Counts after;
};

class BasketAdd : public BasketTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(BasketAdd, StoresOnlyCountsWithinCapacity)
{
    const AddCase& c = GetParam();
    Basket basket = MakeBasket(c.before);
    EXPECT_EQ(basket.Add(c.amount, c.colour), c.stored);
    EXPECT_EQ(basket.counts, c.after);
}

// In the wrapping rows, SHRT_MIN twice is -65536, which is 0 in 16 bits and stored; SHRT_MIN with
// -32765 is -65533, which becomes 3; SHRT_MAX twice becomes -2 and is refused.
INSTANTIATE_TEST_SUITE_P(Cases, BasketAdd, ::testing::Values(
    AddCase{{0, 0, 0}, 3, Green, true, {0, 0, 3}},
    AddCase{{0, 0, 3}, 1, Green, false, {0, 0, 3}},
    AddCase{{0, 2, 0}, 2, Blue, false, {0, 2, 0}},
    AddCase{{0, 2, 0}, 1, Blue, true, {0, 3, 0}},
    AddCase{{1, 0, 0}, 2, Red, true, {3, 0, 0}},
    AddCase{{0, 0, 0}, 4, Red, false, {0, 0, 0}},
    // Only the resulting count is tested, not the amount.
    AddCase{{3, 0, 0}, -1, Red, true, {2, 0, 0}},
    AddCase{{0, 0, 0}, -1, Red, false, {0, 0, 0}},
    AddCase{{0, 0, 0}, 0, Blue, true, {0, 0, 0}},
    AddCase{{0, 25, 0}, -23, Blue, true, {0, 2, 0}},
    AddCase{{0, 0, 4}, 1, Green, false, {0, 0, 4}},
    // The count is computed in 16 bits and wraps.
    AddCase{{SHRT_MIN, 0, 0}, SHRT_MIN, Red, true, {0, 0, 0}},
    AddCase{{0, SHRT_MIN, 0}, -32765, Blue, true, {0, 3, 0}},
    AddCase{{0, 0, SHRT_MAX}, SHRT_MAX, Green, false, {0, 0, SHRT_MAX}},
    AddCase{{0, 0, SHRT_MAX}, 1, Green, false, {0, 0, SHRT_MAX}},
    // A colour outside 0..2 touches nothing.
    AddCase{{1, 1, 1}, 1, 3, false, {1, 1, 1}},
    AddCase{{1, 1, 1}, 1, -1, false, {1, 1, 1}}));

TEST_F(BasketTest, FullBasketRefusesEveryMove)
{
    Basket basket = MakeBasket({3, 3, 3});
    for (std::int16_t colour = Red; colour <= Green; ++colour) {
        for (std::int16_t amount = 1; amount <= 3; ++amount)
            EXPECT_FALSE(basket.Add(amount, colour)) << amount << " of " << colour;
    }
    EXPECT_EQ(basket.counts, (Counts{3, 3, 3}));
}

TEST_F(BasketTest, IsFullOnlyWhenEveryColourHoldsThree)
{
    EXPECT_TRUE(MakeBasket({3, 3, 3}).IsFull());
    // Fullness is equality with three, not "at least three": 4, 3, 3 is over the limit and not
    // full.
    for (const Counts counts : {Counts{3, 3, 2}, Counts{2, 3, 3}, Counts{3, 2, 3}, Counts{0, 0, 0}, Counts{4, 3, 3}})
        EXPECT_FALSE(MakeBasket(counts).IsFull()) << counts[0] << counts[1] << counts[2];
}

TEST_F(BasketTest, FillRandomSeedsOnceFromTheClockThenDrawsModuloThreeInColourOrder)
{
    fake_crand::SetNow(1'700'000'000);
    fake_crand::Script({5, 7, 9, 100});
    Basket basket = MakeBasket({3, 3, 3});
    const int seedsBefore = fake_crand::SeedCalls();
    const int drawsBefore = fake_crand::Draws();

    basket.FillRandom();

    // 5, 7 and 9 modulo 3. MakeBasket's constructor drew from the script first, so these counts
    // also need the seeding to start the script again.
    EXPECT_EQ(basket.counts, (Counts{2, 1, 0}));
    EXPECT_EQ(fake_crand::SeedCalls() - seedsBefore, 1);
    EXPECT_EQ(fake_crand::LastSeed(), 1'700'000'000u);
    EXPECT_EQ(fake_crand::Draws() - drawsBefore, 3);
}

TEST_F(BasketTest, ConstructionFillsAtRandom)
{
    fake_crand::Script({32767, 3, 4});
    const Basket basket;
    EXPECT_EQ(basket.counts, (Counts{1, 0, 1}));
    EXPECT_EQ(fake_crand::SeedCalls(), 1);
}

TEST_F(BasketTest, RandomCountsNeverReachThree)
{
    // Three draws in a row leave the remainders 0, 1 and 2 in some order, so each colour meets
    // each remainder.
    for (int draw = 0; draw < 32; ++draw) {
        fake_crand::Script({draw, draw + 1, draw + 2});
        Basket basket;
        for (const std::int16_t count : basket.counts) {
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 2);
        }
        EXPECT_FALSE(basket.IsFull());
    }
}

TEST_F(BasketTest, FillingsWithinTheSameSecondRepeat)
{
    fake_crand::SetNow(1'000);
    const Basket first;
    // Starting from 3, 3, 3, which a filling cannot give, shows that FillRandom itself produced
    // the match.
    Basket second = MakeBasket({3, 3, 3});
    second.FillRandom();
    EXPECT_EQ(first.counts, second.counts);
}

TEST_F(BasketTest, CopyIsIndependentAndDrawsNothing)
{
    const Basket original = MakeBasket({1, 2, 0});
    const int seeds = fake_crand::SeedCalls();
    const int draws = fake_crand::Draws();

    Basket copy = original;
    ASSERT_TRUE(copy.Add(3, Green));

    EXPECT_EQ(original.counts, (Counts{1, 2, 0}));
    EXPECT_EQ(copy.counts, (Counts{1, 2, 3}));
    EXPECT_EQ(fake_crand::SeedCalls(), seeds);
    EXPECT_EQ(fake_crand::Draws(), draws);
}

// Numbers run through the amounts of one colour before the next: 2 blue is 1 * 3 + 2 - 1 = 4.
TEST(MoveIndexTest, RoundTripsInButtonOrder)
{
    std::int16_t expected = 0;
    for (std::int16_t colour = Red; colour <= Green; ++colour) {
        for (std::int16_t amount = 1; amount <= 3; ++amount, ++expected) {
            EXPECT_EQ(MoveIndex(amount, colour), expected);
            EXPECT_EQ(MoveAmount(expected), amount);
            EXPECT_EQ(MoveColour(expected), colour);
        }
    }
}

} // namespace
