#pragma once

#include "engine/treasure_type_table.h"

namespace gildmere::web {

// The table the page rolls by: the program's own in the shipped module; a
// module built for the tests links one with a broken row instead.
const TreasureTypeRows& rollTable();

} // namespace gildmere::web
