/*
 * Rolls a hoard's gems. GetGems checks the count, then for each gem RollGem draws a percentile
 * class, looks up that class's base value, draws a stone and applies a variation roll, and returns
 * the gem with the dice that made it. The steps pass the gem along through GemClass, StoneType,
 * GemBaseValue and GemValue, so they must run in RollGem's order. GetBaseValue needs GemClass set
 * first, and GetVariationValue reads both GemClass and GemBaseValue.
 */
#include "gems/gem_generation.h"

#include <cmath>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"
#include "gems/gem_catalogue.h"

namespace gildmere {

void GemGenerator::GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace)
{
    // A count above 255 fails here, before any draw, so no gem is rolled or output.
    const auto count = CheckedNarrow<std::uint8_t>(gemCount);
    for (unsigned i = 0; i < count; ++i) {
        const RolledGem rolled = RollGem();
        // Each gem is output before the next is rolled, so gems already appended stay if a later
        // one throws.
        outputs.appendGem(rolled.gem);
        if (trace)
            trace->gem(rolled.dice, rolled.gem);
    }
}

RolledGem GemGenerator::RollGem()
{
    const auto roll = static_cast<std::uint8_t>(m_random.DieRoll(1, 100));
    ConsultGemTable(roll);
    GemBaseValue = CheckedNarrow<std::int16_t>(GetBaseValue());
    const std::uint32_t stoneDraw = DetermineStoneType();
    const GemVariationRoll variation = GetVariationValue();
    GemValue = variation.value;
    // The dice keep the raw stone draw, which may be 0, beside the class's stone count, so a trace
    // can show how the stone was chosen.
    return {{GemClass, StoneType, GemValue},
            {roll, GemCatalogue::StoneCount(GemClass), stoneDraw, variation.variation,
             variation.raise, variation.cut, variation.outcome, variation.percent}};
}

void GemGenerator::ConsultGemTable(std::uint8_t Roll)
{
    struct Band {
        int low, high;
        std::uint8_t gemClass;
    };
    // The bands cover 1 to 100 without gaps. A roll of 73 falls in 71..90 and gives class 4, and
    // only 100 gives class 6.
    constexpr Band kGemTable[] = {{1, 25, 1},  {26, 50, 2}, {51, 70, 3},
                                  {71, 90, 4}, {91, 99, 5}, {100, 100, 6}};
    for (const Band& band : kGemTable) {
        if (Roll >= band.low && Roll <= band.high) {
            GemClass = band.gemClass;
            return;
        }
    }
}

std::uint16_t GemGenerator::GetBaseValue() const
{
    return GemCatalogue::BaseValue(GemClass);
}

std::uint32_t GemGenerator::DetermineStoneType()
{
    const auto stones = static_cast<std::uint32_t>(GemCatalogue::StoneCount(GemClass));
    // One draw from 0 up to the stone count. With 10 stones it gives 0..10, and draws of 0 and 1
    // both give stone 1.
    const std::uint32_t draw = m_random.RandomBelow(stones + 1);
    StoneType = static_cast<std::uint8_t>(draw == 0 ? 1 : draw);
    return draw;
}

GemVariationRoll GemGenerator::GetVariationValue()
{
    GemVariationRoll roll;
    // All three dice are drawn whatever the variation roll is, so every gem takes five draws and
    // the gems after it draw the same values from the source.
    roll.variation = m_random.DieRoll(1, 6);
    roll.raise = m_random.DieRoll(1, 6);
    roll.cut = m_random.DieRoll(1, 4);
    // The factors are held as 32-bit floats and multiplied in double: a
    // float 1.1 times a base of 10 still rounds to 11.
    const float raiseFactor = static_cast<float>(roll.raise * 0.1 + 1.0);
    const float cutFactor = static_cast<float>((10 - roll.cut) * 0.1);
    const int base = GemBaseValue;

    int value = 0;
    switch (roll.variation) {
    case 1:
        // A gem or a jewel has no class above worth taking.
        if (GemClass <= 4) {
            roll.outcome = GemVariation::NextClassUp;
            value = GemCatalogue::BaseValue(GemClass + 1);
        } else {
            roll.outcome = GemVariation::Plus5000;
            value = base + 5000;
        }
        break;
    case 2:
        roll.outcome = GemVariation::Doubled;
        value = base * 2;
        break;
    case 3:
        roll.outcome = GemVariation::Raised;
        roll.percent = roll.raise * 10;
        value = static_cast<int>(std::rint(base * double{raiseFactor}));
        break;
    case 4:
        roll.outcome = GemVariation::Cut;
        roll.percent = roll.cut * 10;
        value = static_cast<int>(std::rint(base * double{cutFactor}));
        break;
    case 5:
        roll.outcome = GemVariation::Halved;
        // std::rint in the default rounding mode rounds halves to even, so a base of 5 halves to 2
        // and a base of 15 halves to 8.
        value = static_cast<int>(std::rint(base * 0.5));
        break;
    default:
        // Class 1 has no class below it and loses 5 gold instead.
        if (GemClass >= 2) {
            roll.outcome = GemVariation::NextClassDown;
            value = GemCatalogue::BaseValue(GemClass - 1);
        } else {
            roll.outcome = GemVariation::Minus5;
            value = base - 5;
        }
        break;
    }
    // A value past the int16 range fails here rather than wrapping.
    roll.value = CheckedNarrow<std::int16_t>(value);
    return roll;
}

} // namespace gildmere
