#pragma once

#include "engine/treasure_type_table.h"

namespace gildmere::testing {

// The one treasure-type table with a fault that every test of a failed
// roll rolls by, whatever its front end: "B" rolls two gems, then more art
// objects (300) than a roll can hold, so a press of B fails after its gem
// lines, with the fields still showing the roll before. Every other type
// rolls as the program's own table says.
inline TreasureTypeRows BrokenTreasureTypeTable()
{
    TreasureTypeRows rows = TreasureTypeTable;
    rows[1] = {};
    rows[1].GemRoll = {1, 1, 2, 100};
    rows[1].ArtRoll = {1, 1, 300, 100};
    return rows;
}

} // namespace gildmere::testing
