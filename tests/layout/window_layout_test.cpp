#include "layout/window_layout.h"
#include "layout/window_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace gildmere::layout {
namespace {

TEST(WindowLayout, EveryParentComesFirstAndHoldsItsChildren)
{
    std::set<std::string_view> seen;
    for (const Control& control : controls()) {
        SCOPED_TRACE(std::string(control.name));
        EXPECT_TRUE(seen.insert(control.name).second) << "name used twice";
        if (control.kind == ControlKind::Window) {
            EXPECT_TRUE(control.parent.empty());
            continue;
        }
        ASSERT_TRUE(seen.count(control.parent)) << "parent missing or after the child";
        const Rect& outer = find(control.parent)->bounds;
        const Rect& inner = control.bounds;
        EXPECT_GE(inner.left, 0);
        EXPECT_GE(inner.top, 0);
        EXPECT_LE(inner.left + inner.width, outer.width);
        EXPECT_LE(inner.top + inner.height, outer.height);
    }
}

TEST(WindowLayout, FocusRunsGroupThenArtThenGemsThenClose)
{
    std::vector<std::string_view> names;
    for (const Control* control : focusOrder())
        names.push_back(control->name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"TreasureTypeRadioGroup", "ArtListMemo",
                                                    "GemsListMemo", "CloseButton"}));
}

TEST(WindowLayout, EveryOutputHasExactlyOneControl)
{
    std::multiset<TextField> fields;
    std::multiset<LineList> lists;
    for (const Control& control : controls()) {
        if (control.showsField)
            fields.insert(*control.showsField);
        if (control.showsList)
            lists.insert(*control.showsList);
    }
    for (TextField field : {TextField::CopperLabel, TextField::SilverLabel, TextField::GoldLabel,
                            TextField::PlatinumLabel, TextField::GemLabel, TextField::ArtLabel,
                            TextField::MagicItemLabel})
        EXPECT_EQ(fields.count(field), 1u) << static_cast<int>(field);
    EXPECT_EQ(lists.count(LineList::GemsListMemo), 1u);
    EXPECT_EQ(lists.count(LineList::ArtListMemo), 1u);
    EXPECT_EQ(find("GemsListMemo")->showsList, LineList::GemsListMemo);
    EXPECT_EQ(find("CopperLabel")->showsField, TextField::CopperLabel);
    EXPECT_FALSE(find("ElectrumLabel")->showsField);
}

TEST(WindowLayout, WindowBoundsAddTheParentsOffsets)
{
    struct Case {
        std::string_view name;
        Rect expected;
    };
    for (const Case& c :
         {Case{"CloseButton", {440, 338, 75, 25}}, Case{"RollButton", {446, 8, 65, 61}},
          Case{"ArtListMemo", {264, 206, 252, 124}}, Case{"GildmereForm", {0, 0, 520, 366}}}) {
        SCOPED_TRACE(std::string(c.name));
        const Rect r = windowBounds(*find(c.name));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    EXPECT_EQ(find("NoSuchControl"), nullptr);
}

TEST(WindowLayout, TreasureTypesRunDownEachColumn)
{
    EXPECT_EQ(treasureTypeLetter(0), 'A');
    EXPECT_EQ(treasureTypeLetter(25), 'Z');
    // "A" above "B", "C" beside "A", "Y" above "Z" in the last column.
    EXPECT_EQ(treasureTypeColumn(1), 0);
    EXPECT_EQ(treasureTypeRow(1), 1);
    EXPECT_EQ(treasureTypeColumn(2), 1);
    EXPECT_EQ(treasureTypeRow(2), 0);
    EXPECT_EQ(treasureTypeColumn(24), 12);
    EXPECT_EQ(treasureTypeRow(25), 1);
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

TEST(WindowLayout, PicturesHaveTheirSizes)
{
    // Width, height, colours, characters per pixel: the buttons' pictures are
    // 16 x 16 and the icon 32 x 32, each in at most 16 colours.
    struct Case {
        Picture picture;
        int size;
    };
    for (const Case& c : {Case{kRollButtonPicture, 16}, Case{kRollButtonRestPicture, 16},
                          Case{kCloseButtonPicture, 16}, Case{kWindowIcon, 32}}) {
        SCOPED_TRACE(static_cast<int>(c.picture));
        const char* const* rows = pictureXpm(c.picture);
        ASSERT_NE(rows, nullptr);
        int width = 0, height = 0, colours = 0, perPixel = 0;
        ASSERT_EQ(std::sscanf(rows[0], "%d %d %d %d", &width, &height, &colours, &perPixel), 4);
        EXPECT_EQ(width, c.size);
        EXPECT_EQ(height, c.size);
        EXPECT_LE(colours, 16);
        EXPECT_EQ(perPixel, 1);
    }
    EXPECT_EQ(pictureXpm(Picture::None), nullptr);
}

} // namespace
} // namespace gildmere::layout
