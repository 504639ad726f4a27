#include "roll/treasure_roller.h"

#include "art/art_objects.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"

namespace gildmere {

TreasureRoller::TreasureRoller(std::uint32_t randomState, const TreasureTypeRows& table)
    : m_random(randomState), m_table(table), m_gems(m_random)
{
}

void TreasureRoller::setTrace(RollTrace* trace)
{
    m_trace = trace;
}

RolledChance TreasureRoller::rollChance(std::string_view name, int chance)
{
    // Chance is a 16-bit field but the percentile test takes 8 bits signed.
    const int chance8 = CheckedNarrow<std::int8_t>(chance);
    const RolledChance test = m_random.RollPercent(chance8);
    if (m_trace)
        m_trace->chanceTest(name, chance8, test.roll, test.passed);
    return test;
}

std::uint16_t TreasureRoller::rollPortion(std::string_view name, const PortionRoll& portion)
{
    if (!rollChance(name, portion.Chance).passed)
        return 0;
    const RolledDice dice = m_random.RollDice(portion.Dice, portion.Sides);
    const auto value = CheckedNarrow<std::uint16_t>(std::int32_t{dice.sum} * portion.Multiplier);
    if (m_trace)
        m_trace->portionDice(name, portion.Dice, portion.Sides, dice.shown(), portion.Multiplier,
                             value);
    return value;
}

void TreasureRoller::GetTreasureType(char Letter)
{
    static const TreasureTypeRow defaultRow{};
    const bool known = Letter >= 'A' && Letter <= 'Z';
    const TreasureTypeRow& row =
        known ? m_table[static_cast<std::size_t>(Letter - 'A')] : defaultRow;

    // Each field is stored as soon as it is rolled: a failure part-way keeps
    // the fields before it.
    m_hoard.Copper = rollPortion("Copper", row.CopperRoll);
    m_hoard.Silver = rollPortion("Silver", row.SilverRoll);
    m_hoard.Gold = rollPortion("Gold", row.GoldRoll);
    m_hoard.Platinum = rollPortion("Platinum", row.PlatinumRoll);
    m_hoard.GemCount = rollPortion("Gems", row.GemRoll);
    m_hoard.ArtCount = rollPortion("Art objects", row.ArtRoll);

    if (rollChance("Magic items", row.MagicItemChance).passed) {
        if (row.MagicItemIndex < 1 || row.MagicItemIndex > MagicItemTexts.size())
            throw RangeError();
        m_hoard.MagicItems.assign("Yes: ").append(MagicItemTexts[row.MagicItemIndex - 1u]);
        if (m_hoard.MagicItems.size() > Hoard::kMagicItemsCapacity)
            m_hoard.MagicItems.resize(Hoard::kMagicItemsCapacity);
        m_hoard.HasMagicItems = true;
    } else {
        m_hoard.MagicItems.assign("No");
        m_hoard.HasMagicItems = false;
    }
}

void TreasureRoller::Roll(char letter, RollOutputs& outputs)
{
    outputs.removeAllLines(LineList::GemsListMemo);
    outputs.removeAllLines(LineList::ArtListMemo);
    GetTreasureType(letter);
    m_gems.GetGems(m_hoard.GemCount, outputs, m_trace);
    GetArtObjects(m_random, m_hoard.ArtCount, outputs, m_trace);
    outputs.showHoard(m_hoard);
}

} // namespace gildmere
