#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gildmere {

// How one count of the hoard is rolled: Chance percent that it is present,
// then Dice dice of Sides sides, times Multiplier.
struct PortionRoll {
    std::uint16_t Dice = 1;
    std::uint16_t Sides = 1;
    std::uint16_t Multiplier = 1;
    std::uint16_t Chance = 0;
};

struct TreasureTypeRow {
    PortionRoll CopperRoll;
    PortionRoll SilverRoll;
    PortionRoll GoldRoll;
    PortionRoll PlatinumRoll;
    PortionRoll GemRoll;
    PortionRoll ArtRoll;
    std::uint8_t MagicItemIndex = 1; // 1-based into MagicItemTexts
    std::uint8_t MagicItemChance = 0;
};

// One row per treasure type, "A" first.
using TreasureTypeRows = std::array<TreasureTypeRow, 26>;

extern const TreasureTypeRows TreasureTypeTable;

// Read 1-based through MagicItemIndex.
extern const std::array<std::string_view, 16> MagicItemTexts;

} // namespace gildmere
