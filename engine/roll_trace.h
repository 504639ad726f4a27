#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/hoard.h"

namespace gildmere {

// Hooks that show why a hoard came out as it did. The roll calls them only
// when a trace is attached; they never change a draw.
class RollTrace {
public:
    virtual ~RollTrace() = default;

    // One of the seven percentile tests of a treasure type ("Copper" ...
    // "Magic items"): the roll made against the chance.
    virtual void chanceTest(std::string_view portion, int chance, int roll, bool passed) = 0;
    // The dice of a portion that passed, and the count they give.
    virtual void portionDice(std::string_view portion, int dice, int sides,
                             std::span<const std::uint8_t> faces, int multiplier, int value) = 0;
    // One gem: class roll, stone draw (0..stoneRange-1, 0 counting as 1),
    // variation roll, raise die, cut die and the gem they give.
    virtual void gem(int classRoll, std::uint32_t stoneRange, std::uint32_t stoneDraw,
                     int variation, int raise, int cut, const Gem& gem) = 0;
    // One art object: band roll, value dice with their multiplier, and the
    // object, whose kind is the kind roll.
    virtual void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                           int multiplier, const ArtObject& artObject) = 0;
};

} // namespace gildmere
