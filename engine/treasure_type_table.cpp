/*
 * Defines the fixed data behind every roll: TreasureTypeTable, one row per letter from A to Z in
 * that order, and MagicItemTexts, the sixteen texts that a row's magic-item index reads 1-based.
 * The rows are written with the local helpers row and roll. These take their values in reading
 * order, chance first, and place them in the field order of PortionRoll and TreasureTypeRow. The
 * type listing names each row by its position, so moving a row changes which letter gives what.
 */
#include "engine/treasure_type_table.h"

namespace gildmere {
namespace {

// A part that is never present: chance 0 with the struct's default dice. A percentile test against
// 0 never passes, because RollPercent's d100 never comes up below 1.
constexpr PortionRoll none{};

// Takes the chance first and the multiplier last, with the multiplier defaulting to 1, so that
// each table entry reads as "chance, dice, sides, times".
constexpr PortionRoll roll(std::uint16_t chance, std::uint16_t dice, std::uint16_t sides,
                           std::uint16_t multiplier = 1)
{
    // The braces follow PortionRoll's field order of Dice, Sides, Multiplier, Chance. So roll(25,
    // 1, 3, 1000) gives Dice 1, Sides 3, Multiplier 1000 and Chance 25: a 25 percent chance of 1d3
    // times 1000.
    return {dice, sides, multiplier, chance};
}

// Types that give no magic items keep the default text 1 at chance 0.
constexpr TreasureTypeRow row(PortionRoll copper, PortionRoll silver, PortionRoll gold,
                              PortionRoll platinum, PortionRoll gems, PortionRoll art,
                              std::uint8_t magicChance = 0, std::uint8_t magicIndex = 1)
{
    // TreasureTypeRow stores the index before the chance, the reverse of this function's
    // arguments. Type A's trailing 30, 1 gives MagicItemChance 30 and MagicItemIndex 1, which is
    // "Any 3".
    return {copper, silver, gold, platinum, gems, art, magicIndex, magicChance};
}

} // namespace

// clang-format off
const TreasureTypeRows TreasureTypeTable = {{
    /* A */ row(roll(25, 1, 3, 1000), roll(30, 2, 10, 100),  roll(40, 1, 6, 1000),  roll(35, 3, 6, 100),   roll(60, 1, 4, 10), roll(50, 2, 6),  30, 1),
    /* B */ row(roll(50, 1, 6, 1000), roll(25, 1, 3, 1000),  roll(25, 2, 10, 100),  roll(25, 1, 10, 100),  roll(30, 1, 8),     roll(20, 1, 4),  10, 2),
    /* C */ row(roll(20, 1, 10, 1000), roll(30, 1, 6, 1000), none,                  roll(10, 1, 6, 100),   roll(25, 1, 6),     roll(20, 1, 3),  10, 3),
    /* D */ row(roll(10, 1, 6, 1000), roll(15, 1, 10, 1000), roll(50, 1, 3, 1000),  roll(15, 1, 6, 100),   roll(30, 1, 10),    roll(25, 1, 6),  15, 4),
    /* E */ row(roll(5, 1, 6, 1000),  roll(25, 1, 10, 1000), roll(25, 1, 4, 1000),  roll(25, 3, 6, 100),   roll(15, 1, 12),    roll(10, 1, 6),  25, 5),
    /* F */ row(none,                 roll(10, 3, 6, 1000),  roll(40, 1, 6, 1000),  roll(15, 1, 4, 1000),  roll(20, 2, 10),    roll(10, 1, 8),  30, 6),
    /* G */ row(none,                 none,                  roll(50, 2, 10, 1000), roll(50, 1, 10, 1000), roll(30, 3, 6),     roll(25, 1, 6),  35, 7),
    /* H */ row(roll(25, 3, 6, 1000), roll(40, 2, 10, 1000), roll(55, 2, 10, 1000), roll(40, 1, 8, 1000),  roll(50, 3, 10),    roll(50, 2, 10), 15, 8),
    /* I */ row(none,                 none,                  none,                  roll(30, 1, 6, 100),   roll(55, 2, 6),     roll(50, 2, 4),  15, 9),
    /* J */ row(roll(100, 3, 8),      none,                  none,                  none,                  none,               none),
    /* K */ row(none,                 roll(100, 3, 6),       none,                  none,                  none,               none),
    /* L */ row(none,                 none,                  none,                  roll(100, 2, 6),       none,               none),
    /* M */ row(none,                 none,                  roll(100, 2, 4),       none,                  none,               none),
    /* N */ row(none,                 none,                  none,                  roll(100, 1, 6),       none,               none),
    /* O */ row(roll(100, 1, 4, 10),  roll(100, 1, 3, 10),   none,                  none,                  none,               none),
    /* P */ row(none,                 roll(100, 1, 6, 10),   none,                  roll(100, 1, 20),      none,               none),
    /* Q */ row(none,                 none,                  none,                  none,                  roll(100, 1, 4),    none),
    /* R */ row(none,                 none,                  roll(100, 2, 10),      roll(100, 1, 6, 10),   roll(100, 2, 4),    roll(100, 1, 3)),
    /* S */ row(none,                 none,                  none,                  none,                  none,               none,           100, 10),
    /* T */ row(none,                 none,                  none,                  none,                  none,               none,           100, 11),
    /* U */ row(none,                 none,                  none,                  none,                  roll(90, 2, 8),     roll(80, 1, 6),  70, 12),
    /* V */ row(none,                 none,                  none,                  none,                  none,               none,           100, 13),
    /* W */ row(none,                 none,                  roll(100, 5, 6),       roll(100, 1, 8),       roll(60, 2, 8),     roll(50, 1, 8),  60, 14),
    /* X */ row(none,                 none,                  none,                  none,                  none,               none,           100, 15),
    /* Y */ row(none,                 none,                  roll(100, 2, 6, 100),  none,                  none,               none),
    /* Z */ row(roll(100, 1, 3, 100), roll(100, 1, 4, 100),  roll(100, 1, 6, 100),  roll(100, 1, 4, 100),  roll(55, 1, 6),     roll(50, 2, 6),  50, 16),
}};
// clang-format on

// clang-format off
const std::array<std::string_view, 16> MagicItemTexts = {
    "Any 3",         "Armor Weapon",         "Any 2",       "Any 2 + 1 Potion",
    "Any 3 + 1 Scroll", "Any 5 except weapons", "Any 5",       "Any 6",
    "Any 1",         "1-8 Potions",          "1-4 Scrolls", "Any 1",
    "Any 2",         "Any 2",                "Any 2 Potions", "Any 3",
};
// clang-format on

} // namespace gildmere
