/*
 * Checks that the parity of one draw, taken after seeding from the clock, decides who moves first.
 * The random source is scripted, so each expected mover follows from a known number.
 */
#include <gtest/gtest.h>

#include "game/FirstMover.h"
#include "tests/support/FakeCRandom.h"

namespace {

class FirstMoverTest : public ::testing::Test {
protected:
    void SetUp() override { fake_crand::Reset(); }
    // Clears the script and clock again, so that later tests do not inherit them.
    void TearDown() override { fake_crand::Reset(); }
};

TEST_F(FirstMoverTest, AnEvenDrawIsThePlayerAnOddOneTheComputer)
{
    for (const auto& [draw, mover] : {std::pair{0, PlayerFirst}, {1, ComputerFirst}, {32766, PlayerFirst},
                                      {32767, ComputerFirst}}) {
        fake_crand::Script({draw});
        EXPECT_EQ(DrawFirstMover(), mover) << draw;
    }
}

TEST_F(FirstMoverTest, EachDrawReseedsFromTheClockAndDrawsOnce)
{
    fake_crand::SetNow(1'700'000'123);
    const int seeds = fake_crand::SeedCalls();
    const int draws = fake_crand::Draws();
    DrawFirstMover();
    EXPECT_EQ(fake_crand::SeedCalls() - seeds, 1);
    EXPECT_EQ(fake_crand::LastSeed(), 1'700'000'123u);
    EXPECT_EQ(fake_crand::Draws() - draws, 1);
}

} // namespace
