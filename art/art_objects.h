#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gildmere {

class RandomSource;
class RollOutputs;
class RollTrace;

// A band of band rolls (inclusive) and the dice that give its values.
struct ArtValueRow {
    std::uint8_t low;
    std::uint8_t high;
    std::uint8_t dice;
    std::uint8_t sides;
    std::uint16_t multiplier;
};

extern const std::array<ArtValueRow, 12> ArtValueTable;
// Read 1-based by the kind roll.
extern const std::array<std::string_view, 35> ArtKindTable;

// The kind a kind roll of 1..35 names; any other roll is a RangeError.
std::string_view ArtKindName(int kind);

// The row whose band holds a band roll of 1..100.
const ArtValueRow& ArtValueRowFor(int bandRoll);

// Rolls artCount art objects and hands each to the outputs as soon as it is
// rolled. Draws per object: band roll, value dice, kind roll, in that order.
// A count above 255 is a RangeError before any draw.
void GetArtObjects(RandomSource& random, std::uint16_t artCount, RollOutputs& outputs,
                   RollTrace* trace = nullptr);

} // namespace gildmere
