#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/treasure_type_table.h"

namespace gildmere::win {

// Creates the main window, rolling by `table` from `seed` (0 without one),
// shows it and runs the event loop until it closes; returns the program's
// exit status.
int RunGildmereWindow(HINSTANCE instance, const TreasureTypeRows& table,
                      std::optional<std::uint32_t> seed = std::nullopt);

// The command line as the program got it, without the program's name, in
// UTF-8.
std::vector<std::string> CommandLineArguments();

// Shows `message`, one line, in a stop box titled "Gildmere", for a
// program that has no window to own it.
void ShowStartError(const std::string& message);

} // namespace gildmere::win
