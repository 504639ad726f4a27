#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gildmere::bench {

// The types measured: a rich one, the richest, one with no dice beyond its
// chance tests, and one whose every portion is certain.
inline constexpr std::array<char, 4> kBenchTypes{'A', 'H', 'S', 'Z'};

// How many draws each of the first presses of one type made from start.
struct DrawProfile {
    static constexpr std::size_t kPresses = std::size_t{1} << 16; // a power of two
    std::vector<std::uint16_t> perPress;
    double mean = 0;
    double meanLines = 0; // gem and art lines per press
};

DrawProfile measureDraws(char letter);

// The batch command's per-roll paths, where that command is built; a no-op
// otherwise.
void registerCliBenchmarks(char letter);

} // namespace gildmere::bench
