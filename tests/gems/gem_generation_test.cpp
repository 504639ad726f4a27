#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
#include "tests/support/recording_trace.h"

namespace gildmere {
namespace {

using testing::RecordingOutputs;
using testing::RecordingTrace;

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
        ASSERT_EQ(GemCatalogue::stoneCount(gemClass), counts[gemClass - 1]);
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

// Every value each class can take, by variation roll, raise die and cut die:
// the float factors must still land on whole numbers.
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
            seen.insert(gems.GetVariationValue());
            ASSERT_EQ(random.draws() - before, 3u);
        }
        EXPECT_EQ(seen, std::set<int>(values.begin(), values.end()));
    }
}

// GetVariationValue against the value worked out plainly, with the maths
// library's rounding, for every base value a gem can hold, every class and
// every variation, raise and cut: the rounding must agree on all of them.
TEST_F(GemFixture, VariationValueForEveryBaseClassAndDice)
{
    // A start state for each combination of the three dice.
    std::map<std::array<int, 3>, std::uint32_t> stateOf;
    for (std::uint32_t state = 0; stateOf.size() < 6 * 6 * 4; ++state) {
        RandomSource dice(state);
        const std::array<int, 3> rolled{dice.DieRoll(1, 6), dice.DieRoll(1, 6), dice.DieRoll(1, 4)};
        stateOf.emplace(rolled, state);
    }
    const auto expected = [&](int gemClass, int base, int variation, int raise, int cut) {
        const double factorUp = static_cast<float>(raise * 0.1 + 1.0);
        const double factorDown = static_cast<float>((10 - cut) * 0.1);
        switch (variation) {
        case 1:
            return gemClass <= 4 ? int{GemCatalogue::BaseValue(gemClass + 1)} : base + 5000;
        case 2:
            return base * 2;
        case 3:
            return static_cast<int>(std::nearbyint(base * factorUp));
        case 4:
            return static_cast<int>(std::nearbyint(base * factorDown));
        case 5:
            return static_cast<int>(std::nearbyint(base * 0.5));
        default:
            return gemClass >= 2 ? int{GemCatalogue::BaseValue(gemClass - 1)} : base - 5;
        }
    };
    // Every base for the variations that round; for those that take a
    // neighbouring class, a spread with the edges where +5000 and -5 overflow.
    std::vector<int> everyBase,
        someBases{INT16_MIN, INT16_MIN + 4, INT16_MIN + 5, -1, 0, 1, 27767, 27768, INT16_MAX};
    for (int base = INT16_MIN; base <= INT16_MAX; ++base) {
        everyBase.push_back(base);
        if (base % 251 == 0)
            someBases.push_back(base);
    }
    for (const auto& [rolled, state] : stateOf) {
        const auto [variation, raise, cut] = rolled;
        // The raise die counts only for variation 3, the cut die only for 4.
        if ((raise != 1 && variation != 3) || (cut != 1 && variation != 4))
            continue;
        SCOPED_TRACE(::testing::Message()
                     << "variation " << variation << ", raise " << raise << ", cut " << cut);
        // Only variations 1 and 6 depend on the class, through its neighbours:
        // 0 and 7 to 9 included, where a look-up may fail.
        const bool byClass = variation == 1 || variation == 6;
        int wrong = 0;
        for (int gemClass = byClass ? 0 : 3; gemClass <= (byClass ? 9 : 3); ++gemClass) {
            for (const int base : byClass ? someBases : everyBase) {
                gems.GemClass = static_cast<std::uint8_t>(gemClass);
                gems.GemBaseValue = static_cast<std::int16_t>(base);
                random = RandomSource(state);
                // A value no 16-bit gem value can be stands for a RangeError.
                constexpr int kRangeError = INT32_MIN;
                int want = kRangeError, got = kRangeError;
                try {
                    want = expected(gemClass, base, variation, raise, cut);
                    if (want < INT16_MIN || want > INT16_MAX)
                        want = kRangeError;
                } catch (const RangeError&) {
                }
                try {
                    got = gems.GetVariationValue();
                } catch (const RangeError&) {
                }
                if (got != want || random.draws() != 3u) {
                    ADD_FAILURE() << "class " << gemClass << ", base " << base << ": " << got
                                  << " (" << kRangeError << " a RangeError), expected " << want;
                    if (++wrong == 5)
                        return;
                }
            }
        }
    }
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
            steps.GemValue = steps.GetVariationValue();
            ASSERT_EQ(gem, (Gem{steps.GemClass, steps.StoneType, steps.GemValue}))
                << "round " << round;
        }
        ASSERT_EQ(rolled.state(), stepped.state());
        ASSERT_EQ(rolled.draws(), stepped.draws());
    }
}

// Gem by gem as real rolls make them, from the real catalogue: each value
// worked out from its dice by the rule, with the raise and cut factors held
// as 32-bit floats and the product rounded to nearest, and each line ending
// in that value after its class name. Every class meets every variation,
// raise and cut.
TEST_F(GemFixture, ValuesOfRealGemsFollowTheirDice)
{
    const int bases[6] = {10, 50, 100, 500, 1000, 5000};
    const char* const classNames[6] = {"ornamental", "semi-precious", "fancy",
                                       "precious",   "gem",           "jewel"};
    const auto expected = [&](int gemClass, int variation, int raise, int cut) {
        const int base = bases[gemClass - 1];
        const float raiseFactor = static_cast<float>(raise * 0.1 + 1.0);
        const float cutFactor = static_cast<float>((10 - cut) * 0.1);
        switch (variation) {
        case 1:
            return gemClass <= 4 ? bases[gemClass] : base + 5000;
        case 2:
            return base * 2;
        case 3:
            return static_cast<int>(std::nearbyint(base * double{raiseFactor}));
        case 4:
            return static_cast<int>(std::nearbyint(base * double{cutFactor}));
        case 5:
            return static_cast<int>(std::nearbyint(base * 0.5));
        default:
            return gemClass >= 2 ? bases[gemClass - 2] : base - 5;
        }
    };

    random = RandomSource(1234);
    RecordingTrace trace;
    // class, variation, and the die that counts for it (raise for 3, cut for 4)
    std::set<std::array<int, 3>> met;
    for (int round = 0; round < 5000; ++round) {
        out.gemLines.clear();
        trace.clear();
        gems.GetGems(40, out, &trace);
        ASSERT_EQ(trace.gems.size(), 40u);
        for (std::size_t i = 0; i < trace.gems.size(); ++i) {
            const auto& gem = trace.gems[i];
            const int want = expected(gem.gemClass, gem.variation, gem.raise, gem.cut);
            ASSERT_EQ(gem.value, want)
                << "class " << gem.gemClass << ", variation " << gem.variation << ", raise "
                << gem.raise << ", cut " << gem.cut;
            const std::string ending = std::string(" ") + classNames[gem.gemClass - 1] +
                                       " stone worth " + std::to_string(want) + " gold.";
            ASSERT_TRUE(out.gemLines[i].ends_with(ending)) << out.gemLines[i];
            const int die = gem.variation == 3 ? gem.raise : gem.variation == 4 ? gem.cut : 0;
            met.insert(std::array<int, 3>{gem.gemClass, gem.variation, die});
        }
    }
    EXPECT_EQ(met.size(), 6u * (4u + 6u + 4u));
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
        EXPECT_EQ(static_cast<int>(seen.size()), GemCatalogue::stoneCount(gemClass));
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), GemCatalogue::stoneCount(gemClass));
    }
}

} // namespace
} // namespace gildmere
