#include "gems/gem_generation.h"

#include <charconv>
#include <cmath>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"

namespace gildmere {

void GemGenerator::GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace)
{
    const auto count = checkedNarrow<std::uint8_t>(gemCount);
    for (unsigned i = 0; i < count; ++i) {
        const auto roll = static_cast<std::uint8_t>(m_random.DieRoll(1, 100));
        ConsultGemTable(roll);
        GemBaseValue = checkedNarrow<std::int16_t>(GetBaseValue());
        const std::string_view className = GetGemClass();
        DetermineStoneType();
        const std::string_view stoneName = GetStoneName();
        const std::string_view description = GetStoneDescription();
        GemValue = GetVariationValue();

        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, GemValue).ptr;
        m_line.assign("\u00BB ");
        m_line.append(stoneName)
            .append(" which is a ")
            .append(description)
            .append(" ")
            .append(className)
            .append(" stone worth ")
            .append(digits, end)
            .append(" gold.");
        outputs.appendLine(LineList::GemsListMemo, m_line);

        if (trace)
            trace->gem(roll, GemClass, static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass)) + 1u,
                       m_stoneDraw,
                       m_variation, m_raise, m_cut, GemValue);
    }
}

void GemGenerator::ConsultGemTable(std::uint8_t Roll)
{
    if (Roll >= 1 && Roll <= 25)
        GemClass = 1;
    else if (Roll >= 26 && Roll <= 50)
        GemClass = 2;
    else if (Roll >= 51 && Roll <= 70)
        GemClass = 3;
    else if (Roll >= 71 && Roll <= 90)
        GemClass = 4;
    else if (Roll >= 91 && Roll <= 99)
        GemClass = 5;
    else if (Roll == 100)
        GemClass = 6;
}

std::uint16_t GemGenerator::GetBaseValue() const
{
    return m_catalogue.BaseValue(GemClass);
}

std::string_view GemGenerator::GetGemClass() const
{
    return m_catalogue.GemClassName(GemClass);
}

void GemGenerator::DetermineStoneType()
{
    const auto stones = static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass));
    m_stoneDraw = m_random.RandomBelow(stones + 1);
    StoneType = static_cast<std::uint8_t>(m_stoneDraw == 0 ? 1 : m_stoneDraw);
}

const GemCatalogue::Stone* GemGenerator::currentStone() const
{
    if (StoneType < 1 || StoneType > GemCatalogue::stoneCount(GemClass))
        throw RangeError();
    const auto stones = m_catalogue.Stones(GemClass);
    return stones.empty() ? nullptr : &stones[StoneType - 1u];
}

std::string_view GemGenerator::GetStoneName() const
{
    const auto* stone = currentStone();
    return stone ? stone->name : std::string_view{};
}

std::string_view GemGenerator::GetStoneDescription() const
{
    const auto* stone = currentStone();
    return stone ? stone->description : std::string_view{};
}

std::int16_t GemGenerator::GetVariationValue()
{
    m_variation = m_random.DieRoll(1, 6);
    m_raise = m_random.DieRoll(1, 6);
    m_cut = m_random.DieRoll(1, 4);
    // The factors are held as 32-bit floats, then the products are formed in
    // double: float(1.1) times a base of 10 still rounds to 11, and every
    // table value comes out whole. nearbyint rounds half to even.
    const float raiseFactor = static_cast<float>(m_raise * 0.1 + 1.0);
    const float cutFactor = static_cast<float>((10 - m_cut) * 0.1);
    const double base = GemBaseValue;

    int value = 0;
    switch (m_variation) {
    case 1:
        // Gems and jewels have no class above worth taking.
        value = GemClass <= 4 ? int{m_catalogue.BaseValue(GemClass + 1)} : GemBaseValue + 5000;
        break;
    case 2:
        value = GemBaseValue * 2;
        break;
    case 3:
        value = static_cast<int>(std::nearbyint(base * double{raiseFactor}));
        break;
    case 4:
        value = static_cast<int>(std::nearbyint(base * double{cutFactor}));
        break;
    case 5:
        value = static_cast<int>(std::nearbyint(base * 0.5));
        break;
    default:
        value = GemClass >= 2 ? int{m_catalogue.BaseValue(GemClass - 1)} : GemBaseValue - 5;
        break;
    }
    return checkedNarrow<std::int16_t>(value);
}

} // namespace gildmere
