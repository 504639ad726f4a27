#pragma once

#include <windows.h>

#include "engine/treasure_type_table.h"

namespace gildmere::win {

// Creates the main window, rolling by `table`, shows it and runs the event
// loop until it closes; returns the program's exit status.
int RunGildmereWindow(HINSTANCE instance, const TreasureTypeRows& table);

} // namespace gildmere::win
