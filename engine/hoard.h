#pragma once

#include <cstdint>
#include <string>

namespace gildmere {

// The result of the latest roll. Every roll rewrites all seven fields; a roll
// that fails part-way keeps the fields it stored and the rest of the last roll.
// There is no electrum: no treasure type gives any.
struct Hoard {
    static constexpr std::size_t kMagicItemsCapacity = 50;

    std::uint16_t Copper = 0;
    std::uint16_t Silver = 0;
    std::uint16_t Gold = 0;
    std::uint16_t Platinum = 0;
    std::uint16_t GemCount = 0;
    std::uint16_t ArtCount = 0;
    std::string MagicItems;
};

} // namespace gildmere
