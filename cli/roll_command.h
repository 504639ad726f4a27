#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "engine/system_seed.h"
#include "engine/treasure_type_table.h"

namespace gildmere::cli {

// Exit statuses of gildmere-roll.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // a roll, the output or --seed random failed
inline constexpr int kExitUsage = 2;  // a bad command line: nothing was rolled or printed

// Where --seed random takes its seed; throws when there is none to take.
using SeedSource = std::uint32_t (*)();

// Runs gildmere-roll with `args`, the command line without the program name.
// Rolls, help and version go to `out`; every error is one line on `err`.
int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The same, rolling by `table` and taking a random seed from `seeds`; tests
// hand in a broken table or a seed of their own.
int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err,
            const TreasureTypeRows& table, SeedSource seeds = SystemSeed);

} // namespace gildmere::cli
