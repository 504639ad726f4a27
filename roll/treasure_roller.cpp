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
    m_random.setFaceLogging(trace != nullptr);
}

std::uint16_t TreasureRoller::rollPortion(std::string_view name, const PortionRoll& portion)
{
    // Chance is a 16-bit field but the percentile test takes 8 bits signed.
    const int chance = checkedNarrow<std::int8_t>(portion.Chance);
    m_random.clearFaceLog();
    const bool passed = m_random.RollPercent(chance);
    if (m_trace)
        m_trace->chanceTest(name, chance, m_random.loggedFaces().front(), passed);
    if (!passed)
        return 0;

    m_random.clearFaceLog();
    const std::int32_t value =
        std::int32_t{m_random.DieRoll(portion.Dice, portion.Sides)} * portion.Multiplier;
    const auto stored = checkedNarrow<std::uint16_t>(value);
    if (m_trace)
        m_trace->portionDice(name, portion.Dice, portion.Sides, m_random.loggedFaces(),
                             portion.Multiplier, stored);
    return stored;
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

    const int chance = checkedNarrow<std::int8_t>(row.MagicItemChance);
    m_random.clearFaceLog();
    const bool passed = m_random.RollPercent(chance);
    if (m_trace)
        m_trace->chanceTest("Magic items", chance, m_random.loggedFaces().front(), passed);
    if (passed) {
        if (row.MagicItemIndex < 1 || row.MagicItemIndex > MagicItemTexts.size())
            throw RangeError();
        m_hoard.MagicItems.assign("Yes: ").append(MagicItemTexts[row.MagicItemIndex - 1u]);
        if (m_hoard.MagicItems.size() > Hoard::kMagicItemsCapacity)
            m_hoard.MagicItems.resize(Hoard::kMagicItemsCapacity);
    } else {
        m_hoard.MagicItems.assign("No");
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
