#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/random_source.h"
#include "engine/range_error.h"

namespace gildmere {
namespace {

// A state whose next draw from 0..range-1 yields `value`.
std::uint32_t stateBeforeDraw(std::uint32_t range, std::uint32_t value)
{
    for (std::uint32_t state = 0;; ++state)
        if (RandomSource(state).RandomBelow(range) == value)
            return state;
}

// A state from which 255 dice of 255 sides add up to more than 32767.
std::uint32_t stateBeforeBigSum()
{
    for (std::uint32_t state = 0;; ++state) {
        RandomSource probe(state);
        unsigned sum = 0;
        for (int i = 0; i < 255; ++i)
            sum += std::max(probe.RandomBelow(256), 1u);
        if (sum > 32767)
            return state;
    }
}

TEST(RandomSource, StatesAfterStartFollowTheGenerator)
{
    RandomSource random;
    const std::vector<std::uint32_t> expected{1u,         134775814u,  3698175007u,
                                              870078620u, 1172187917u, 2884733762u};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        random.RandomBelow(10);
        EXPECT_EQ(random.state(), expected[i]) << "after draw " << i + 1;
    }
    EXPECT_EQ(random.draws(), expected.size());
}

TEST(RandomSource, FirstDrawAfterStartIsZeroForAnyRange)
{
    for (std::uint32_t n : {1u, 2u, 101u, 0xFFFFFFFFu}) {
        RandomSource random;
        EXPECT_EQ(random.RandomBelow(n), 0u) << "n = " << n;
    }
    RandomSource random(12345);
    EXPECT_EQ(random.RandomBelow(0), 0u);
}

TEST(RandomSource, FirstDiceAfterStart)
{
    struct Case {
        int sides;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {100, {1, 3, 86, 20, 27, 67, 32, 16, 37, 42}},
        {6, {1, 1, 6, 1, 1, 4, 2, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sides);
        RandomSource random;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.faces.size(); ++i)
            got.push_back(random.DieRoll(1, c.sides));
        EXPECT_EQ(got, c.faces);
    }
}

TEST(RandomSource, DieRollDrawsOncePerDie)
{
    RandomSource random;
    EXPECT_EQ(random.DieRoll(0, 6), 0);
    EXPECT_EQ(random.state(), 0u) << "no dice, no draw";
    EXPECT_EQ(random.DieRoll(3, 1), 3);
    EXPECT_EQ(random.draws(), 3u);
    EXPECT_EQ(random.state(), 3698175007u);
}

TEST(RandomSource, RollPercentTakesOneDrawWhateverTheChance)
{
    RandomSource first;
    EXPECT_TRUE(first.RollPercent(1).passed) << "the first die after start always shows 1";

    for (int chance : {0, -128, 100, 127}) {
        RandomSource random(777);
        const bool passed = random.RollPercent(chance).passed;
        EXPECT_EQ(passed, chance >= 100) << "chance " << chance;
        EXPECT_EQ(random.draws(), 1u) << "chance " << chance;
    }
}

// The dice a trace shows are the faces as counted, and rolling them so takes
// the same draws as DieRoll.
TEST(RandomSource, RolledDiceAreTheFacesAsCounted)
{
    RandomSource shown(99), plain(99);
    const RolledDice dice = shown.RollDice(40, 6);
    const int sum = dice.sum;
    EXPECT_EQ(sum, plain.DieRoll(40, 6));
    EXPECT_EQ(shown.state(), plain.state());
    ASSERT_EQ(dice.shown().size(), 40u);
    int total = 0;
    for (const auto face : dice.shown()) {
        EXPECT_GE(face, 1); // a face of 0 shows as the 1 it counts as
        EXPECT_LE(face, 6);
        total += face;
    }
    EXPECT_EQ(total, sum);
}

// Every way DieRoll and RollPercent can fail, and how many draws each leaves.
TEST(RandomSource, RangeErrorsLeaveTheirDraws)
{
    struct Case {
        const char* name;
        int count;
        int sides;
        std::uint32_t state;
        std::uint64_t drawsLeft;
    };
    const Case cases[] = {
        {"sides 32767", 1, 32767, 0, 0},
        {"sides beyond 16 bits", 1, 40000, 0, 0},
        {"count 256", 256, 6, 0, 0},
        {"count -1", -1, 6, 0, 0},
        {"count beyond 16 bits", 70000, 6, 0, 0},
        {"face 256", 1, 256, stateBeforeDraw(257, 256), 1},
        {"sum above 32767", 255, 255, stateBeforeBigSum(), 255},
        {"negative sides, huge faces", 1, -5, 777, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource random(c.state);
        EXPECT_THROW(random.DieRoll(c.count, c.sides), RangeError);
        EXPECT_EQ(random.draws(), c.drawsLeft);
    }

    RandomSource random;
    EXPECT_THROW(random.RollPercent(128), RangeError);
    EXPECT_THROW(random.RollPercent(-129), RangeError);
    EXPECT_EQ(random.draws(), 0u);
}

TEST(RandomSource, RangeErrorSaysSo)
{
    RandomSource random;
    try {
        random.DieRoll(256, 6);
        FAIL() << "no error";
    } catch (const RangeError& error) {
        EXPECT_STREQ(error.what(), "Range check error");
    }
}

TEST(RandomSource, FacesStayWithinTheirLimits)
{
    // 1d255 never fails; 1d256 fails exactly when the draw is 256.
    RandomSource random(42);
    for (int i = 0; i < 20000; ++i) {
        const int face = random.DieRoll(1, 255);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 255);
    }
    RandomSource wide(42);
    int failures = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t before = wide.state();
        RandomSource probe(before);
        const bool is256 = probe.RandomBelow(257) == 256;
        try {
            wide.DieRoll(1, 256);
            ASSERT_FALSE(is256);
        } catch (const RangeError&) {
            ASSERT_TRUE(is256);
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}

} // namespace
} // namespace gildmere
