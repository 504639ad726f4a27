#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "roll/rolled_hoard.h"

namespace gildmere::cli {

enum class OutputMode { Text, Json, Stats, Trace, Markdown, Csv, Html, Foundry };

inline constexpr std::uint64_t kMaxCount = 1'000'000'000;
// Longer arguments are typing accidents or abuse; a long sequence is what
// --count is for.
inline constexpr std::size_t kMaxArgumentLength = 1000;

struct RollOptions {
    std::uint32_t seed = 0;
    bool randomSeed = false; // --seed random: `seed` is to be taken from the system
    std::uint64_t count = 1;
    OutputMode mode = OutputMode::Text;
    int split = 0;          // share each hoard out among this many, or 0
    PayIn pay;              // --pay-in: the coins each hoard and share are paid in
    std::string sequence;   // the letters of every TYPES argument, in order
    bool byType = false;    // --stats: one summary per letter
    bool listTypes = false; // --types: list the table and roll nothing
};

// What the command line asks for: rolls by `options`, or else the end of the
// run with `exitStatus` after help, version or an error has been written.
struct ParsedCommandLine {
    std::optional<RollOptions> options;
    int exitStatus = 0;
};

ParsedCommandLine parseRollOptions(std::span<const std::string> args, std::ostream& out,
                                   std::ostream& err);

// `text` with its line breaks made blanks, so an error stays one line.
std::string oneLine(std::string text);

} // namespace gildmere::cli
