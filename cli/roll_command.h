#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "engine/treasure_type_table.h"

namespace gildmere::cli {

// Exit statuses of gildmere-roll.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // a roll or the output failed part-way
inline constexpr int kExitUsage = 2;  // a bad command line: nothing was rolled or printed

// Runs gildmere-roll with `args`, the command line without the program name.
// Rolls, help and version go to `out`; every error is one line on `err`.
int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The same, rolling by `table`; tests hand in a broken one.
int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err,
            const TreasureTypeRows& table);

} // namespace gildmere::cli
