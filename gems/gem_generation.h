#pragma once

#include <cstdint>

#include "engine/hoard.h"

namespace gildmere {

class RandomSource;
class RollOutputs;
class RollTrace;

// A gem's value and how its variation roll set it.
struct GemVariationRoll {
    int variation = 0;
    int raise = 0;
    int cut = 0;
    GemVariation outcome = GemVariation::Doubled;
    int percent = 0;
    std::int16_t value = 0;
};

// One gem as GetGems rolls it, with the dice that made it.
struct RolledGem {
    Gem gem;
    GemDice dice;
};

// Rolls gems one at a time. The steps hand the current gem to each other
// through the four members below; each gem sets them all before they are read.
class GemGenerator {
public:
    explicit GemGenerator(RandomSource& random) : m_random(random) {}

    // Rolls gemCount gems, five draws each, and hands each to the outputs as
    // soon as it is rolled. A count above 255 is a RangeError before the
    // first gem.
    void GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace = nullptr);

    // One gem, five draws: class roll, stone draw, then the three dice of
    // GetVariationValue.
    RolledGem RollGem();

    // Maps a percentile roll to GemClass; any other roll leaves it unchanged.
    void ConsultGemTable(std::uint8_t Roll);
    std::uint16_t GetBaseValue() const;
    // One draw, like one die of N sides, N the class's stone count; returns
    // the draw, 0..N.
    std::uint32_t DetermineStoneType();
    // Three draws, always all three: variation, raise and cut dice.
    GemVariationRoll GetVariationValue();

    std::uint8_t GemClass = 0;
    std::uint8_t StoneType = 0;
    std::int16_t GemBaseValue = 0;
    std::int16_t GemValue = 0;

private:
    RandomSource& m_random;
};

} // namespace gildmere
