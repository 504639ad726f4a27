#pragma once

#include <cstdint>
#include <string_view>

namespace gildmere {

class RandomSource;
class RollOutputs;
class RollTrace;

// Rolls gems one at a time. The steps hand the current gem to each other
// through the four members below; each gem sets them all before they are read.
class GemGenerator {
public:
    explicit GemGenerator(RandomSource& random) : m_random(random) {}

    // Rolls gemCount gems, five draws each, and hands each to the outputs as
    // soon as it is rolled. A count above 255 is a RangeError before the
    // first gem.
    void GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace = nullptr);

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
    RandomSource& m_random;
    // The last stone draw and variation dice, kept for the trace.
    std::uint32_t m_stoneDraw = 0;
    int m_variation = 0, m_raise = 0, m_cut = 0;
};

} // namespace gildmere
