#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "gems/gem_catalogue.h"
#include "gems/gem_generation.h"
#include "roll/rolled_hoard.h"
#include "tests/support/recording_outputs.h"

namespace gildmere {
namespace {

using testing::RecordingOutputs;

struct GemFixture : ::testing::Test {
    RandomSource random;
    GemGenerator gems{random};
    RecordingOutputs out;
};

TEST(GemCatalogue, ClassesAndBaseValues)
{
    const std::pair<std::string_view, int> classes[] = {
        {"ornamental", 10}, {"semi-precious", 50}, {"fancy", 100},
        {"precious", 500},  {"gem", 1000},         {"jewel", 5000},
    };
    for (int gemClass = 1; gemClass <= GemCatalogue::kClassCount; ++gemClass) {
        EXPECT_EQ(GemCatalogue::GemClassName(gemClass), classes[gemClass - 1].first);
        EXPECT_EQ(GemCatalogue::BaseValue(gemClass), classes[gemClass - 1].second);
    }
    for (const int outside : {0, 7, -1}) {
        EXPECT_THROW(GemCatalogue::GemClassName(outside), RangeError);
        EXPECT_THROW(GemCatalogue::BaseValue(outside), RangeError);
        EXPECT_THROW(GemCatalogue::Stones(outside), RangeError);
    }
}

TEST(GemCatalogue, StonesByNumber)
{
    struct Case {
        int gemClass;
        int stone;
        std::string name, description;
    };
    const Case cases[] = {
        {1, 12, "Turquoise", "aqua and dark mottled"},
        {2, 13, "Zircon", "clear pale aqua"},
        {3, 1, "Amber", "transparent"},
        {3, 2, "Alexandrite", "dark green"},
        {3, 11, "Tourmaline", "pale green, blue, brown or red"},
        {4, 6, "Topaz", "golden yellow"},
        {5, 6, "Sapphire", "clear to medium blue"},
        {6, 8, "Star Sapphire", "white star highlighted translucent blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GemCatalogue::StoneOf(c.gemClass, c.stone).name, c.name);
        EXPECT_EQ(GemCatalogue::StoneOf(c.gemClass, c.stone).description, c.description);
    }
    const int counts[] = {12, 13, 11, 6, 6, 8};
    for (int gemClass = 1; gemClass <= GemCatalogue::kClassCount; ++gemClass) {
        ASSERT_EQ(GemCatalogue::StoneCount(gemClass), counts[gemClass - 1]);
        EXPECT_THROW(GemCatalogue::StoneOf(gemClass, 0), RangeError);
        EXPECT_THROW(GemCatalogue::StoneOf(gemClass, counts[gemClass - 1] + 1), RangeError);
    }
    // Three stones stand in classes 3 and 4 alike.
    for (auto [fancy, precious] : {std::pair{6, 2}, {9, 3}, {10, 5}}) {
        EXPECT_EQ(GemCatalogue::StoneOf(3, fancy).name, GemCatalogue::StoneOf(4, precious).name);
        EXPECT_EQ(GemCatalogue::StoneOf(3, fancy).description,
                  GemCatalogue::StoneOf(4, precious).description);
    }
}

TEST_F(GemFixture, ThreeGemsFromStateZero)
{
    gems.GetGems(3, out);
    EXPECT_EQ(out.gemLines,
              (std::vector<std::string>{
                  "» Azurite which is a opaque, mottled deep blue ornamental stone worth 5 gold.",
                  "» Amethyst which is a purple crystal fancy stone worth 500 gold.",
                  "» Lapis Lazuli which is a blue, yellow flecked ornamental stone worth 50 gold.",
              }));
    EXPECT_EQ(random.draws(), 15u);
}

TEST_F(GemFixture, NoGemsNoDraws)
{
    gems.GetGems(0, out);
    EXPECT_TRUE(out.gemLines.empty());
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_THROW(gems.GetGems(256, out), RangeError);
    EXPECT_TRUE(out.gemLines.empty());
    EXPECT_EQ(random.draws(), 0u);
}

TEST_F(GemFixture, ClassTableEdges)
{
    const std::pair<int, int> cases[] = {{1, 1},  {25, 1}, {26, 2}, {50, 2}, {51, 3}, {70, 3},
                                         {71, 4}, {90, 4}, {91, 5}, {99, 5}, {100, 6}};
    // Each case starts from a class other than the one it expects, so that a
    // roll that maps to no class cannot pass by keeping the previous one.
    for (auto [roll, gemClass] : cases) {
        gems.GemClass = static_cast<std::uint8_t>(gemClass % 6 + 1);
        gems.ConsultGemTable(static_cast<std::uint8_t>(roll));
        EXPECT_EQ(gems.GemClass, gemClass) << "roll " << roll;
    }
    gems.GemClass = 4;
    for (int roll : {0, 101, 255}) {
        gems.ConsultGemTable(static_cast<std::uint8_t>(roll));
        EXPECT_EQ(gems.GemClass, 4) << "roll " << roll << " must leave the class alone";
    }
}

// A random state whose next three dice, d6, d6 and d4, are the variation,
// raise and cut dice asked for.
std::uint32_t stateForDice(int variation, int raise, int cut)
{
    for (std::uint32_t state = 0;; ++state) {
        RandomSource dice(state);
        if (dice.DieRoll(1, 6) == variation && dice.DieRoll(1, 6) == raise &&
            dice.DieRoll(1, 4) == cut)
            return state;
    }
}

// Values worked out by hand from the variation table: base 10, 50, 100, 500,
// 1000 and 5000 for classes 1 to 6; a raise of t is (10 + t) tenths, a cut
// of d is (10 - d) tenths.
TEST_F(GemFixture, VariationValueByHand)
{
    struct Case {
        int gemClass, variation, raise, cut;
        GemVariation outcome;
        int percent, value;
    };
    const Case cases[] = {
        {1, 1, 1, 1, GemVariation::NextClassUp, 0, 50},
        {4, 1, 1, 1, GemVariation::NextClassUp, 0, 1000},
        {5, 1, 1, 1, GemVariation::Plus5000, 0, 6000},
        {6, 1, 1, 1, GemVariation::Plus5000, 0, 10000},
        {1, 2, 1, 1, GemVariation::Doubled, 0, 20},
        {6, 2, 1, 1, GemVariation::Doubled, 0, 10000},
        {1, 3, 1, 1, GemVariation::Raised, 10, 11},
        {1, 3, 6, 1, GemVariation::Raised, 60, 16},
        {2, 3, 3, 1, GemVariation::Raised, 30, 65},
        {3, 3, 4, 1, GemVariation::Raised, 40, 140},
        {6, 3, 6, 1, GemVariation::Raised, 60, 8000},
        {1, 4, 1, 1, GemVariation::Cut, 10, 9},
        {1, 4, 1, 4, GemVariation::Cut, 40, 6},
        {2, 4, 1, 2, GemVariation::Cut, 20, 40},
        {4, 4, 1, 3, GemVariation::Cut, 30, 350},
        {6, 4, 1, 4, GemVariation::Cut, 40, 3000},
        {1, 5, 1, 1, GemVariation::Halved, 0, 5},
        {2, 5, 1, 1, GemVariation::Halved, 0, 25},
        {6, 5, 1, 1, GemVariation::Halved, 0, 2500},
        {1, 6, 1, 1, GemVariation::Minus5, 0, 5},
        {2, 6, 1, 1, GemVariation::NextClassDown, 0, 10},
        {3, 6, 1, 1, GemVariation::NextClassDown, 0, 50},
        {6, 6, 1, 1, GemVariation::NextClassDown, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.gemClass << ", variation " << c.variation
                                          << ", raise " << c.raise << ", cut " << c.cut);
        random = RandomSource(stateForDice(c.variation, c.raise, c.cut));
        gems.GemClass = static_cast<std::uint8_t>(c.gemClass);
        gems.GemBaseValue = static_cast<std::int16_t>(gems.GetBaseValue());
        const GemVariationRoll rolled = gems.GetVariationValue();
        EXPECT_EQ(rolled.value, c.value);
        EXPECT_EQ(rolled.outcome, c.outcome);
        EXPECT_EQ(rolled.percent, c.percent);
        EXPECT_EQ(random.draws(), 3u);
    }
}

// Every value each class can take, and no other: the float factors must
// still land on whole numbers.
TEST_F(GemFixture, VariationValueTable)
{
    const std::map<int, std::vector<int>> allowed = {
        {1, {50, 20, 11, 12, 13, 14, 15, 16, 9, 8, 7, 6, 5}},
        {2, {100, 55, 60, 65, 70, 75, 80, 45, 40, 35, 30, 25, 10}},
        {3, {500, 200, 110, 120, 130, 140, 150, 160, 90, 80, 70, 60, 50}},
        {4, {1000, 550, 600, 650, 700, 750, 800, 450, 400, 350, 300, 250, 100}},
        {5, {6000, 2000, 1100, 1200, 1300, 1400, 1500, 1600, 900, 800, 700, 600, 500}},
        {6, {10000, 5500, 6000, 6500, 7000, 7500, 8000, 4500, 4000, 3500, 3000, 2500, 1000}},
    };
    for (const auto& [gemClass, values] : allowed) {
        SCOPED_TRACE(gemClass);
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) {
            gems.GemClass = static_cast<std::uint8_t>(gemClass);
            gems.GemBaseValue = static_cast<std::int16_t>(gems.GetBaseValue());
            const auto before = random.draws();
            seen.insert(gems.GetVariationValue().value);
            ASSERT_EQ(random.draws() - before, 3u);
        }
        EXPECT_EQ(seen, std::set<int>(values.begin(), values.end()));
    }
}

// Values that do not fit a gem's 16 bits fail, after all three dice.
TEST_F(GemFixture, VariationValueOutsideSixteenBitsIsARangeError)
{
    random = RandomSource(stateForDice(1, 1, 1));
    gems.GemClass = 6;
    gems.GemBaseValue = 30000; // plus 5000
    EXPECT_THROW(gems.GetVariationValue(), RangeError);
    EXPECT_EQ(random.draws(), 3u);
    random = RandomSource(stateForDice(2, 1, 1));
    gems.GemBaseValue = 20000; // doubled
    EXPECT_THROW(gems.GetVariationValue(), RangeError);
}

// Each gem handed out is the current gem that its steps, one by one, leave.
TEST(GemGenerator, HandsOutWhatItsStepsGive)
{
    RandomSource rolled(31337), stepped(31337);
    GemGenerator gems(rolled), steps(stepped);
    HoardCollector out;
    for (int round = 0; round < 200; ++round) {
        out.removeAllLines(LineList::GemsListMemo);
        gems.GetGems(20, out);
        ASSERT_EQ(out.rolled.gems.size(), 20u);
        for (const Gem& gem : out.rolled.gems) {
            steps.ConsultGemTable(static_cast<std::uint8_t>(stepped.DieRoll(1, 100)));
            steps.GemBaseValue = static_cast<std::int16_t>(steps.GetBaseValue());
            steps.DetermineStoneType();
            steps.GemValue = steps.GetVariationValue().value;
            ASSERT_EQ(gem, (Gem{steps.GemClass, steps.StoneType, steps.GemValue}))
                << "round " << round;
        }
        ASSERT_EQ(rolled.state(), stepped.state());
        ASSERT_EQ(rolled.draws(), stepped.draws());
    }
}

TEST_F(GemFixture, StoneDrawReachesEveryStone)
{
    for (int gemClass = 1; gemClass <= 6; ++gemClass) {
        std::set<int> seen;
        gems.GemClass = static_cast<std::uint8_t>(gemClass);
        for (int i = 0; i < 2000; ++i) {
            gems.DetermineStoneType();
            seen.insert(gems.StoneType);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), GemCatalogue::StoneCount(gemClass));
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), GemCatalogue::StoneCount(gemClass));
    }
}

} // namespace
} // namespace gildmere
