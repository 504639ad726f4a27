#include "layout/pending_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gildmere::layout {
namespace {

using Change = PendingLines::Change;

struct Shown {
    LineList list;
    Change change;
    std::string text;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> showAll(PendingLines& pending)
{
    std::vector<Shown> shown;
    pending.showAll([&](LineList list, Change change, const std::string& text) {
        shown.push_back({list, change, text});
    });
    return shown;
}

// A roll empties the lists and fills them; one that fails part-way leaves
// what it wrote; lines appended without an emptying follow the old ones.
TEST(PendingLines, EachListIsReplacedAppendedOrLeftOncePerShow)
{
    PendingLines pending("\r\n");
    pending.removeAllLines(LineList::GemsListMemo);
    pending.appendLine(LineList::GemsListMemo, "\u00BB Garnet");
    pending.appendLine(LineList::GemsListMemo, "\u00BB Jet");
    pending.appendLine(LineList::ArtListMemo, "\u00BB Rug");
    EXPECT_EQ(showAll(pending),
              (std::vector<Shown>{
                  {LineList::GemsListMemo, Change::Replace, "\u00BB Garnet\r\n\u00BB Jet"},
                  {LineList::ArtListMemo, Change::Append, "\u00BB Rug"}}));

    // Shown once, forgotten: the next show changes nothing.
    EXPECT_EQ(showAll(pending), (std::vector<Shown>{{LineList::GemsListMemo, Change::None, ""},
                                                    {LineList::ArtListMemo, Change::None, ""}}));

    // Lines before an emptying are dropped; an emptied list with no line
    // becomes empty.
    pending.appendLine(LineList::ArtListMemo, "old");
    pending.removeAllLines(LineList::ArtListMemo);
    EXPECT_EQ(showAll(pending), (std::vector<Shown>{{LineList::GemsListMemo, Change::None, ""},
                                                    {LineList::ArtListMemo, Change::Replace, ""}}));
}

TEST(WindowLayout, TreasureTypeCellsFillTheGroupInsideItsInsets)
{
    const Rect group = find("TreasureTypeRadioGroup")->bounds;
    const Insets& in = kTreasureTypeInsets;
    for (int item = 0; item < kTreasureTypeCount; ++item) {
        SCOPED_TRACE(item);
        const Rect cell = treasureTypeCell(group, item);
        const int column = treasureTypeColumn(item), row = treasureTypeRow(item);
        if (column == 0) {
            EXPECT_EQ(cell.left, in.left);
        } else { // the cell to the left meets this one
            const Rect left = treasureTypeCell(group, item - kTreasureTypeRows);
            EXPECT_EQ(left.left + left.width, cell.left);
        }
        if (row == 0) {
            EXPECT_EQ(cell.top, in.top);
        } else { // so does the one above
            const Rect above = treasureTypeCell(group, item - 1);
            EXPECT_EQ(above.top + above.height, cell.top);
        }
        if (column == kTreasureTypeColumns - 1) {
            EXPECT_EQ(cell.left + cell.width, group.width - in.right);
        }
        if (row == kTreasureTypeRows - 1) {
            EXPECT_EQ(cell.top + cell.height, group.height - in.bottom);
        }
    }
}

} // namespace
} // namespace gildmere::layout
