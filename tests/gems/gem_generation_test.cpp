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
#include "tests/support/recording_outputs.h"
#include "tests/support/recording_trace.h"

namespace gildmere {
namespace {

using testing::RecordingOutputs;
using testing::RecordingTrace;

struct GemFixture : ::testing::Test {
    GemFixture() { catalogue.AssignGemValues(); }
    GemCatalogue catalogue;
    RandomSource random;
    GemGenerator gems{random, catalogue};
    RecordingOutputs out;
};

TEST(GemCatalogue, EmptyUntilAssigned)
{
    GemCatalogue catalogue;
    EXPECT_FALSE(catalogue.filled());
    EXPECT_EQ(catalogue.BaseValue(5), 0);
    catalogue.AssignGemValues();
    EXPECT_EQ(catalogue.GemClassName(5), "gem");
    EXPECT_EQ(catalogue.BaseValue(5), 1000);
    EXPECT_EQ(catalogue.GemClassName(6), "jewel");
    EXPECT_EQ(catalogue.BaseValue(6), 5000);
    EXPECT_EQ(catalogue.GemClassName(2).size(), 13u);
}

TEST(GemCatalogue, StonesByNumber)
{
    GemCatalogue catalogue;
    catalogue.AssignGemValues();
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
        const auto stones = catalogue.Stones(c.gemClass);
        ASSERT_EQ(static_cast<int>(stones.size()), GemCatalogue::stoneCount(c.gemClass));
        EXPECT_EQ(stones[c.stone - 1].name, c.name);
        EXPECT_EQ(stones[c.stone - 1].description, c.description);
    }
    // Three stones stand in classes 3 and 4 alike.
    for (auto [fancy, precious] : {std::pair{6, 2}, {9, 3}, {10, 5}}) {
        EXPECT_EQ(catalogue.Stones(3)[fancy - 1].name, catalogue.Stones(4)[precious - 1].name);
        EXPECT_EQ(catalogue.Stones(3)[fancy - 1].description,
                  catalogue.Stones(4)[precious - 1].description);
    }
}

// A gem line starts with what the current gem's three look-ups give, filled
// or not; a stone outside its class fails as those look-ups do.
TEST(GemCatalogue, LinePrefixesJoinStoneAndClass)
{
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "empty");
        GemCatalogue catalogue;
        if (filled)
            catalogue.AssignGemValues();
        RandomSource random;
        GemGenerator gems(random, catalogue);
        for (int gemClass = 1; gemClass <= GemCatalogue::kClassCount; ++gemClass) {
            const int stones = GemCatalogue::stoneCount(gemClass);
            for (int stone = 1; stone <= stones; ++stone) {
                gems.GemClass = static_cast<std::uint8_t>(gemClass);
                gems.StoneType = static_cast<std::uint8_t>(stone);
                const std::string expected = "» " + std::string(gems.GetStoneName()) +
                                             " which is a " +
                                             std::string(gems.GetStoneDescription()) + " " +
                                             std::string(gems.GetGemClass()) + " stone worth ";
                EXPECT_EQ(catalogue.GemLinePrefix(gemClass, stone).view(), expected);
            }
            EXPECT_THROW(catalogue.GemLinePrefix(gemClass, 0), RangeError);
            EXPECT_THROW(catalogue.GemLinePrefix(gemClass, stones + 1), RangeError);
        }
        EXPECT_THROW(catalogue.GemLinePrefix(0, 1), RangeError);
        EXPECT_THROW(catalogue.GemLinePrefix(7, 1), RangeError);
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
    const std::pair<int, int> cases[] = {{1, 1},  {25, 1}, {26, 2}, {50, 2}, {51, 3},
                                         {70, 3}, {71, 4}, {90, 4}, {91, 5}, {99, 5},
                                         {100, 6}};
    for (auto [roll, gemClass] : cases) {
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
            return gemClass <= 4 ? int{catalogue.BaseValue(gemClass + 1)} : base + 5000;
        case 2:
            return base * 2;
        case 3:
            return static_cast<int>(std::nearbyint(base * factorUp));
        case 4:
            return static_cast<int>(std::nearbyint(base * factorDown));
        case 5:
            return static_cast<int>(std::nearbyint(base * 0.5));
        default:
            return gemClass >= 2 ? int{catalogue.BaseValue(gemClass - 1)} : base - 5;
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

// Outputs that keep no text, as a summary's.
class NoTextOutputs : public RollOutputs {
public:
    bool keepsText() const override { return false; }
    void removeAllLines(LineList) override {}
    void appendLine(LineList, std::string_view) override {}
    void setText(TextField, std::string_view) override {}
};

// GetGems reads its values from a table worked out beforehand, and without
// text takes each gem's five draws at once; the steps one by one must give
// the same, before the catalogue is filled and after.
TEST(GemGenerator, GemsMatchTheirStepsWhetherTheCatalogueIsFilledOrNot)
{
    GemCatalogue catalogue;
    RandomSource textRandom(31337), sumRandom(31337), stepRandom(31337);
    GemGenerator withText(textRandom, catalogue), summed(sumRandom, catalogue),
        steps(stepRandom, catalogue);
    RecordingOutputs out;
    NoTextOutputs none;
    for (int round = 0; round < 2000; ++round) {
        if (round == 1000)
            catalogue.AssignGemValues();
        int expected = 0;
        for (int i = 0; i < 20; ++i) {
            steps.ConsultGemTable(static_cast<std::uint8_t>(stepRandom.DieRoll(1, 100)));
            steps.GemBaseValue = static_cast<std::int16_t>(steps.GetBaseValue());
            steps.DetermineStoneType();
            steps.GemValue = steps.GetVariationValue();
            expected += steps.GemValue;
        }
        for (GemGenerator* gems : {&withText, &summed}) {
            const int worth =
                gems == &summed ? summed.GetGems(20, none) : withText.GetGems(20, out);
            ASSERT_EQ(worth, expected) << "round " << round;
            ASSERT_EQ(gems->GemValue, steps.GemValue);
            ASSERT_EQ(gems->GemClass, steps.GemClass);
            ASSERT_EQ(gems->StoneType, steps.StoneType);
            ASSERT_EQ(gems->GemBaseValue, steps.GemBaseValue);
        }
        ASSERT_EQ(textRandom.state(), stepRandom.state());
        ASSERT_EQ(sumRandom.state(), stepRandom.state());
        ASSERT_EQ(sumRandom.draws(), stepRandom.draws());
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
