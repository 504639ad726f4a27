#pragma once

#include <string>

#include "engine/treasure_type_table.h"

namespace gildmere::cli {

// What each treasure type of `table` holds, for a game master to read: the
// chance and dice of each part of a hoard, and its magic items, in columns
// that fit 80.
std::string typeListing(const TreasureTypeRows& table);

} // namespace gildmere::cli
