#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/range_error.h"
#include "layout/accessibility.h"
#include "roll/treasure_roller.h"
#include "tests/support/broken_table.h"
#include "tests/support/recording_outputs.h"

namespace {

// What the last of `presses` has a screen reader told: its summary, or
// the message of the error it failed with.
std::string toldAfter(std::string presses)
{
    const bool broken = presses.starts_with("broken:");
    if (broken)
        presses.erase(0, 7);
    gildmere::TreasureRoller roller(0, broken ? gildmere::testing::BrokenTreasureTypeTable()
                                              : gildmere::TreasureTypeTable);
    gildmere::testing::RecordingOutputs outputs;
    try {
        for (char letter : presses)
            roller.Roll(letter, outputs);
    } catch (const std::exception& error) {
        return gildmere::ShownMessage(error);
    }
    return gildmere::layout::rollAnnouncement(presses.back(), outputs.texts);
}

// The table every front end's check reads what it should hear from: each
// line is what the engine rolls and the summary says, so a check that
// matches it matches the rule.
TEST(AnnouncementTable, EachLineIsWhatTheRollSays)
{
    std::ifstream table(GILDMERE_ANNOUNCEMENTS);
    ASSERT_TRUE(table) << GILDMERE_ANNOUNCEMENTS;
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_EQ(toldAfter(line.substr(0, tab)), line.substr(tab + 1)) << line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

} // namespace
