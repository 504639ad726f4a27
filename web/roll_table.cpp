#include "web/roll_table.h"

namespace gildmere::web {

const TreasureTypeRows& rollTable()
{
    return TreasureTypeTable;
}

} // namespace gildmere::web
