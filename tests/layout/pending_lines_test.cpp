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

} // namespace
} // namespace gildmere::layout
