#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/roll_command.h"

namespace gildmere::testing {

using Args = std::vector<std::string>;

// What one in-process run of gildmere-roll gave.
struct RollRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs gildmere-roll with `args`, and with a table and a seed source of the
// test's own when given.
template <typename... Extra>
RollRun run(const Args& args, const Extra&... extra)
{
    std::ostringstream out;
    std::ostringstream err;
    RollRun result;
    result.status = cli::runRoll(args, out, err, extra...);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace gildmere::testing
