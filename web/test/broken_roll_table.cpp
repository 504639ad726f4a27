#include "tests/support/broken_table.h"
#include "web/roll_table.h"

namespace gildmere::web {

// For the page's error report only; never part of the shipped site.
const TreasureTypeRows& rollTable()
{
    static const TreasureTypeRows table = testing::BrokenTreasureTypeTable();
    return table;
}

} // namespace gildmere::web
