#pragma once

#include <cstddef>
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

    friend bool operator==(const Hoard&, const Hoard&) = default;
};

// One gem as rolled: its class and its stone within the class, both 1-based
// as the gem rolls give them, and its value in gold.
struct Gem {
    std::uint8_t GemClass = 0;
    std::uint8_t StoneType = 0;
    std::int16_t Value = 0;

    friend bool operator==(const Gem&, const Gem&) = default;
};

// One art object as rolled: its kind, 1-based as the kind roll gives it, and
// its value in gold.
struct ArtObject {
    std::uint8_t Kind = 0;
    std::uint16_t Value = 0;

    friend bool operator==(const ArtObject&, const ArtObject&) = default;
};

} // namespace gildmere
