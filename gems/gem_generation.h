#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gems/gem_catalogue.h"

namespace gildmere {

class RandomSource;
class RollOutputs;
class RollTrace;

// Rolls gems one at a time. The steps hand the current gem to each other
// through the four members below; each gem sets them all before they are read.
class GemGenerator {
public:
    GemGenerator(RandomSource& random, const GemCatalogue& catalogue)
        : m_random(random), m_catalogue(catalogue)
    {
    }

    // Appends one line per gem to GemsListMemo, five draws each, unless the
    // outputs keep no text, and returns what the gems are worth in all. A
    // count above 255 is a RangeError before the first gem.
    int GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace = nullptr);

    // Maps a percentile roll to GemClass; any other roll leaves it unchanged.
    void ConsultGemTable(std::uint8_t Roll);
    std::uint16_t GetBaseValue() const;
    std::string_view GetGemClass() const;
    // One draw: like one die of N sides, N the class's stone count.
    void DetermineStoneType();
    std::string_view GetStoneName() const;
    std::string_view GetStoneDescription() const;
    // Three draws, always all three: variation, raise and cut dice.
    std::int16_t GetVariationValue();

    std::uint8_t GemClass = 0;
    std::uint8_t StoneType = 0;
    std::int16_t GemBaseValue = 0;
    std::int16_t GemValue = 0;

private:
    const GemCatalogue::Stone* currentStone() const;
    // The value GetVariationValue gives for these dice; kNoClass where it
    // takes a class that is not there.
    int variationValue(int gemClass, int baseValue, int variation, int raise, int cut) const;
    // Every value a gem of a catalogue class can take, by class and dice, so
    // that a gem costs a look-up rather than the arithmetic. The catalogue is
    // either empty or filled, and the table follows it.
    void fillValueTable();
    // GetGems for outputs that keep no text, with no trace and no face log.
    int sumGems(unsigned count);
    static std::size_t valueIndex(int gemClass, int variation, int raise, int cut)
    {
        return static_cast<std::size_t>(((gemClass - 1) * 6 + (variation - 1)) * 24 +
                                        (raise - 1) * 4 + (cut - 1));
    }

    RandomSource& m_random;
    const GemCatalogue& m_catalogue;
    // Dice of the last variation and the last stone draw, kept for the trace.
    int m_variation = 0, m_raise = 0, m_cut = 0;
    std::uint32_t m_stoneDraw = 0;
    std::array<int, GemCatalogue::kClassCount * 6 * 6 * 4> m_valueTable{};
    bool m_tableBuilt = false;
    bool m_tableFilled = false;
};

} // namespace gildmere
