#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "exports/dice_trace.h"

namespace gildmere {
namespace {

// The dice text of each way a variation sets a gem's value, written out by
// hand; which way a class and variation roll take is the gem rule's own test.
TEST(DiceTrace, GemVariationsSayWhatTheyDid)
{
    const std::tuple<Gem, GemVariation, std::string_view> cases[] = {
        {{4, 1, 5000},
         GemVariation::NextClassUp,
         "  Gem 1        class d100 = 90: precious, stone d6 = 1: Aquamarine, variation d6 = 1, "
         "raise d6 = 2, cut d4 = 3: next class up, worth 5000\n"},
        {{5, 1, 10000},
         GemVariation::Plus5000,
         "  Gem 1        class d100 = 90: gem, stone d6 = 1: Black Opal, variation d6 = 1, "
         "raise d6 = 2, cut d4 = 3: plus 5000, worth 10000\n"},
        {{2, 1, 10},
         GemVariation::NextClassDown,
         "  Gem 1        class d100 = 90: semi-precious, stone d6 = 1: Bloodstone, variation d6 = "
         "6, raise d6 = 2, cut d4 = 3: next class down, worth 10\n"},
        {{1, 1, 5},
         GemVariation::Minus5,
         "  Gem 1        class d100 = 90: ornamental, stone d6 = 1: Azurite, variation d6 = 6, "
         "raise d6 = 2, cut d4 = 3: minus 5, worth 5\n"},
    };
    for (const auto& [gem, outcome, line] : cases) {
        GemDice dice;
        dice.classRoll = 90;
        dice.stones = 6;
        dice.stoneDraw = 1;
        dice.variation =
            outcome == GemVariation::NextClassUp || outcome == GemVariation::Plus5000 ? 1 : 6;
        dice.raise = 2;
        dice.cut = 3;
        dice.outcome = outcome;
        std::string text;
        DiceTrace trace(text, "  ");
        trace.beginRoll();
        trace.gem(dice, gem);
        trace.endRoll();
        EXPECT_EQ(text, line);
    }
}

} // namespace
} // namespace gildmere
