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
    // Whether the magic-item test passed, so that nothing reads it from the
    // text.
    bool HasMagicItems = false;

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

// How the variation roll of a gem set its value from the base value.
enum class GemVariation {
    NextClassUp,
    Plus5000,
    Doubled,
    Raised,
    Cut,
    Halved,
    NextClassDown,
    Minus5,
};

// The dice that made one gem, as they fell.
struct GemDice {
    int classRoll = 0;
    int stones = 0;              // the stone draw is one die of this many sides
    std::uint32_t stoneDraw = 0; // 0..stones, a 0 counting as 1
    int variation = 0;
    int raise = 0;
    int cut = 0;
    GemVariation outcome = GemVariation::Doubled;
    int percent = 0; // by how much Raised or Cut changed the base value
};

// One art object as rolled: its kind, 1-based as the kind roll gives it, and
// its value in gold.
struct ArtObject {
    std::uint8_t Kind = 0;
    std::uint16_t Value = 0;

    friend bool operator==(const ArtObject&, const ArtObject&) = default;
};

} // namespace gildmere
