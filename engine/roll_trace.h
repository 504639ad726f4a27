#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/hoard.h"

namespace gildmere {

// Hooks that show why a hoard came out as it did, from the values the roll
// returns. The roll calls them only when a trace is attached; they never
// change a draw.
class RollTrace {
public:
    virtual ~RollTrace() = default;

    // One of the seven percentile tests of a treasure type ("Copper" ...
    // "Magic items"): the roll made against the chance.
    virtual void chanceTest(std::string_view portion, int chance, int roll, bool passed) = 0;
    // The dice of a portion that passed, and the count they give.
    virtual void portionDice(std::string_view portion, int dice, int sides,
                             std::span<const std::uint8_t> faces, int multiplier, int value) = 0;
    // One gem and the dice that made it.
    virtual void gem(const GemDice& dice, const Gem& gem) = 0;
    // One art object: band roll, value dice with their multiplier, and the
    // object, whose kind is the kind roll.
    virtual void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                           int multiplier, const ArtObject& artObject) = 0;
};

} // namespace gildmere
