#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/roll_command.h"
#include "tests/cli/roll_run.h"

namespace gildmere::cli {
namespace {

using testing::Args;
using testing::linesOf;
using testing::run;

// The rows of a summary by section ("Per hoard", "Value in gold"), each
// label's cells: whatever follows the label column, split at blanks.
using Rows = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

Rows rowsOf(const std::string& summary, std::size_t labelWidth)
{
    Rows rows;
    std::string section;
    const auto lines = linesOf(summary);
    // The title, then a blank line; the note on coins closes the summary.
    for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty())
            continue;
        std::string label = line.substr(0, std::min(labelWidth, line.size()));
        label.erase(label.find_last_not_of(' ') + 1);
        std::istringstream rest(line.size() > labelWidth ? line.substr(labelWidth) : "");
        std::vector<std::string> cells;
        for (std::string cell; rest >> cell;)
            cells.push_back(cell);
        if (label == "Per hoard" || label == "Value in gold")
            section = label;
        else
            rows[section][label] = cells;
    }
    return rows;
}

// Each type's column is the summary of that type's rolls alone: the hoards
// of H, then those of A, rolled one after another, against --stats of 40
// hoards of H from the same seed, and of 40 of A from the random state the
// first A started from.
TEST(StatsByType, EachColumnIsTheSummaryOfThatTypeAlone)
{
    const std::string sequence = std::string(40, 'H') + std::string(40, 'A');
    const auto byType = run({"--stats", "--by-type", "--seed", "99", sequence});
    ASSERT_EQ(byType.status, kExitOk) << byType.err;
    const auto hoards = linesOf(run({"--json", "--seed", "99", sequence}).out);
    ASSERT_EQ(hoards.size(), 80u);
    const auto firstA = nlohmann::json::parse(hoards[40]);
    ASSERT_EQ(firstA["type"], "A");
    const std::string aSeed = std::to_string(firstA["seed"].get<std::uint32_t>());

    const auto lines = linesOf(byType.out);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Summary by type of 80 rolls: types " + std::string(40, 'H') +
                            "..., 1 time, seed 99");
    const Rows columns = rowsOf(byType.out, 17);
    EXPECT_EQ(columns.at("").at("Type"), (std::vector<std::string>{"H", "A"}));
    EXPECT_EQ(columns.at("").at("Rolls"), (std::vector<std::string>{"40", "40"}));

    const Args alone[] = {{"--stats", "--seed", "99", "--count", "40", "H"},
                          {"--stats", "--seed", aSeed, "--count", "40", "A"}};
    for (std::size_t column = 0; column < std::size(alone); ++column) {
        SCOPED_TRACE(::testing::PrintToString(alone[column]));
        const auto single = run(alone[column]);
        ASSERT_EQ(single.status, kExitOk) << single.err;
        EXPECT_EQ(linesOf(single.out).back(), lines.back()) << "the note on coins";
        std::size_t figures = 0;
        for (const auto& [section, rows] : rowsOf(single.out, 14)) {
            for (const auto& [label, cells] : rows) {
                SCOPED_TRACE(section + ": " + label);
                const auto& shown = columns.at(section);
                if (label == "Magic items") {
                    // "15.00% of hoards (6 of 40)"
                    ASSERT_FALSE(cells.empty());
                    EXPECT_EQ(shown.at("Magic items %").at(column) + "%", cells[0]);
                    continue;
                }
                ASSERT_EQ(cells.size(), 3u);
                EXPECT_EQ(shown.at(label + " mean").at(column), cells[0]);
                EXPECT_EQ(shown.at(label + " min").at(column), cells[1]);
                EXPECT_EQ(shown.at(label + " max").at(column), cells[2]);
                ++figures;
            }
        }
        EXPECT_EQ(figures, 11u) << "six counts, the coins' weight and four values";
    }
}

// The letters in the order first given, each counted over all its rolls,
// five to a block so that every line fits 80 columns.
TEST(StatsByType, LettersInTheOrderGivenFiveToABlock)
{
    struct Case {
        Args args;
        std::vector<std::string> typeRows;
        std::vector<std::string> rollRows;
    };
    const Case cases[] = {
        {{"--count", "2", "ABAC"}, {"A B C"}, {"4 2 2"}},
        {{"Z", "A", "Z"}, {"Z A"}, {"2 1"}},
        {{"--count", "2", "QWERTYUIOPASDFGHJKLZXCVBNM"},
         {"Q W E R T", "Y U I O P", "A S D F G", "H J K L Z", "X C V B N", "M"},
         {"2 2 2 2 2", "2 2 2 2 2", "2 2 2 2 2", "2 2 2 2 2", "2 2 2 2 2", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Args args = c.args;
        args.insert(args.begin(), {"--stats", "--by-type"});
        const auto result = run(args);
        ASSERT_EQ(result.status, kExitOk) << result.err;
        std::vector<std::string> typeRows;
        std::vector<std::string> rollRows;
        for (const std::string& line : linesOf(result.out)) {
            EXPECT_LE(line.size(), 80u) << line;
            EXPECT_FALSE(line.ends_with(' ')) << line;
            auto cells = [&](std::string_view label) {
                std::istringstream in(line.substr(label.size()));
                std::string joined;
                for (std::string cell; in >> cell;)
                    joined += (joined.empty() ? "" : " ") + cell;
                return joined;
            };
            if (line.starts_with("Type "))
                typeRows.push_back(cells("Type"));
            if (line.starts_with("Rolls "))
                rollRows.push_back(cells("Rolls"));
        }
        EXPECT_EQ(typeRows, c.typeRows);
        EXPECT_EQ(rollRows, c.rollRows);
    }
}

} // namespace
} // namespace gildmere::cli
