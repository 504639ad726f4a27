#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/roll_command.h"
#include "engine/treasure_type_table.h"
#include "tests/cli/roll_run.h"
#include "tests/support/broken_table.h"

namespace gildmere::cli {
namespace {

using testing::linesOf;
using testing::run;

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Letters worked out by hand from the treasure-type table: one with every
// part, ones with a part always there, with nothing but magic items, and
// with nothing at all but gems.
TEST(TypeListing, ShowsWhatEachLetterHolds)
{
    const auto result = run({"--types"});
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = linesOf(result.out);
    const char* const expected[] = {
        "Type  Copper            Silver            Gold              Platinum",
        "A     25%  1d3 x 1000   30%  2d10 x 100   40%  1d6 x 1000   35%  3d6 x 100",
        "C     20%  1d10 x 1000  30%  1d6 x 1000   -                 10%  1d6 x 100",
        "J     100% 3d8          -                 -                 -",
        "Q     -                 -                 -                 -",
        "Y     -                 -                 100% 2d6 x 100    -",
        "Type  Gems              Art objects       Magic items",
        "A     60%  1d4 x 10     50%  2d6          30%  Any 3",
        "F     20%  2d10         10%  1d8          30%  Any 5 except weapons",
        "J     -                 -                 -",
        "Q     100% 1d4          -                 -",
        "S     -                 -                 100% 1-8 Potions",
    };
    for (const char* line : expected)
        EXPECT_TRUE(has(lines, line)) << line << "\n" << result.out;

    // Each letter once in each of the two tables, A to Z, in lines that fit
    // 80 columns and end in no blank.
    std::string letters;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
        if (line.size() > 6 && line[0] >= 'A' && line[0] <= 'Z' && line.substr(1, 5) == "     ")
            letters += line[0];
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// The listing reads the table it is given: the broken table's B holds gems
// "1d1 x 2" and art objects "1d1 x 300" always, and nothing else.
TEST(TypeListing, ReadsTheTableItIsGiven)
{
    const auto result = run({"--types"}, testing::BrokenTreasureTypeTable());
    ASSERT_EQ(result.status, kExitOk) << result.err;
    const auto lines = linesOf(result.out);
    EXPECT_TRUE(has(lines, "B     -                 -                 -                 -"));
    EXPECT_TRUE(has(lines, "B     100% 1d1 x 2      100% 1d1 x 300    -")) << result.out;

    // A magic-item text the table does not hold fails as a roll of it would.
    TreasureTypeRows badMagic = TreasureTypeTable;
    badMagic[18].MagicItemIndex = 17;
    const auto failed = run({"--types"}, badMagic);
    EXPECT_EQ(failed.status, kExitFailed);
    EXPECT_EQ(failed.err, "gildmere-roll: Range check error.\n");
}

} // namespace
} // namespace gildmere::cli
