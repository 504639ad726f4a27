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

// A front end that keeps a list's whole text: appended lines go on lines of
// their own, after the newline this list's edit uses, except in an empty list.
TEST(PendingLines, ApplyToAListsText)
{
    const PendingLines pending("\r\n");
    const struct {
        const char* before;
        Change change;
        const char* after;
    } cases[] = {
        {"» Jet", Change::Append, "» Jet\r\n» Rug"},
        {"", Change::Append, "» Rug"},
        {"» Jet", Change::Replace, "» Rug"},
        {"» Jet", Change::None, "» Jet"},
    };
    for (const auto& c : cases) {
        std::string text = c.before;
        pending.apply(text, c.change, "» Rug");
        EXPECT_EQ(text, c.after) << c.before << " / " << static_cast<int>(c.change);
    }
}

} // namespace
} // namespace gildmere::layout
