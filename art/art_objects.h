#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// The row whose band holds a band roll of 1..100.
const ArtValueRow& artValueRowFor(int bandRoll);

// Appends one line per art object to ArtListMemo, unless the outputs keep
// no text, and returns what the objects are worth in all. Draws per object:
// band roll, value dice, kind roll, in that order. A count above 255 is a
// RangeError before any draw.
int GetArtObjects(RandomSource& random, std::uint16_t artCount, RollOutputs& outputs,
                  RollTrace* trace = nullptr);

// As above, for callers that still hand in scratch space for the line: it is
// left alone, since lines are now built in a buffer of fixed size.
inline int GetArtObjects(RandomSource& random, std::uint16_t artCount, RollOutputs& outputs,
                         std::string& /*scratch*/, RollTrace* trace = nullptr)
{
    return GetArtObjects(random, artCount, outputs, trace);
}

} // namespace gildmere
