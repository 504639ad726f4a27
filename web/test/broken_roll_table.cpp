#include "web/roll_table.h"

namespace gildmere::web {

// For the page's error report only; never part of the shipped site. "B" rolls
// two gems, then more art objects than a roll can hold, so the press fails
// after its gem lines with the fields still showing the roll before.
const TreasureTypeRows& rollTable()
{
    static const TreasureTypeRows table = [] {
        TreasureTypeRows rows = TreasureTypeTable;
        rows[1] = {};
        rows[1].GemRoll = {1, 1, 2, 100};
        rows[1].ArtRoll = {1, 1, 300, 100};
        return rows;
    }();
    return table;
}

} // namespace gildmere::web
