#include <gtest/gtest.h>

#include <string>

#include "engine/range_error.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

// Lines as the rules write them, for a stone of every class and the two
// edges of each class's stone list.
TEST(HoardText, GemLines)
{
    struct Case {
        Gem gem;
        const char* line;
    };
    const Case cases[] = {
        {{1, 1, 5},
         "» Azurite which is a opaque, mottled deep blue ornamental stone worth 5 gold."},
        {{1, 12, 16},
         "» Turquoise which is a aqua and dark mottled ornamental stone worth 16 gold."},
        {{2, 13, 100}, "» Zircon which is a clear pale aqua semi-precious stone worth 100 gold."},
        {{3, 3, 500}, "» Amethyst which is a purple crystal fancy stone worth 500 gold."},
        {{4, 2, 1000},
         "» Garnet which is a deep red to violet crystal precious stone worth 1000 gold."},
        {{5, 1, 6000},
         "» Black Opal which is a dark green, black mottled, golden flecked gem stone worth 6000 "
         "gold."},
        {{6, 8, 10000},
         "» Star Sapphire which is a white star highlighted translucent blue jewel stone worth "
         "10000 gold."},
        // Only a broken table gives these, but the digits stay plain.
        {{1, 1, -5},
         "» Azurite which is a opaque, mottled deep blue ornamental stone worth -5 gold."},
        {{1, 1, 0},
         "» Azurite which is a opaque, mottled deep blue ornamental stone worth 0 gold."},
    };
    HoardText text;
    for (const auto& c : cases)
        EXPECT_EQ(text.gemLine(c.gem), c.line);
}

TEST(HoardText, ArtLines)
{
    HoardText text;
    EXPECT_EQ(text.artLine({1, 10}), "» Anklet worth 10 gold.");
    EXPECT_EQ(text.artLine({12, 1000}), "» Crown worth 1000 gold.");
    EXPECT_EQ(text.artLine({35, 12000}), "» Painting worth 12000 gold.");
    EXPECT_EQ(text.artLine({35, 65535}), "» Painting worth 65535 gold.");
}

// A value that names nothing in the tables fails as a look-up would, before
// any text is written.
TEST(HoardText, ItemsOutsideTheTablesAreRangeErrors)
{
    HoardText text;
    for (const Gem gem :
         {Gem{0, 1, 10}, Gem{7, 1, 10}, Gem{1, 0, 10}, Gem{1, 13, 10}, Gem{6, 9, 10}})
        EXPECT_THROW(text.gemLine(gem), RangeError)
            << int{gem.GemClass} << "/" << int{gem.StoneType};
    for (const int kind : {0, 36})
        EXPECT_THROW(text.artLine({static_cast<std::uint8_t>(kind), 10}), RangeError) << kind;
}

TEST(HoardText, FieldsShowCountsWithZeroBlank)
{
    const Hoard hoard{0, 1, 10, 65535, 20000, 100, "Yes: Any 3 + 1 Scroll"};
    const std::pair<TextField, std::string> cases[] = {
        {TextField::CopperLabel, " "},
        {TextField::SilverLabel, "1"},
        {TextField::GoldLabel, "10"},
        {TextField::PlatinumLabel, "65535"},
        {TextField::GemLabel, "20000"},
        {TextField::ArtLabel, "100"},
        {TextField::MagicItemLabel, "Yes: Any 3 + 1 Scroll"},
    };
    HoardText text;
    for (const auto& [field, shown] : cases)
        EXPECT_EQ(text.fieldText(hoard, field), shown) << static_cast<int>(field);
    EXPECT_EQ(text.fieldText(Hoard{}, TextField::MagicItemLabel), "");
}

} // namespace
} // namespace gildmere
