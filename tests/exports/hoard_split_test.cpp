#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "exports/hoard_exports.h"
#include "exports/hoard_split.h"

namespace gildmere {
namespace {

// The split as a report prints it, written out by hand: coin kinds with
// none are left out, and shares count from 1.
TEST(HoardSplit, TextWorkedOutByHand)
{
    RolledHoard rolled;
    rolled.hoard = {7, 0, 3, 0, 1, 0, "No"};
    rolled.gems = {{1, 1, 10}};
    std::string text;
    AppendSplitText(text, SplitHoard(rolled, 2), "  ");
    EXPECT_EQ(
        text,
        "  Split among 2:\n"
        "    Coins for each share: 3 copper, 1 gold (0.4 lb)\n"
        "    Coins left over: 1 copper, 1 gold (0.2 lb)\n"
        "    Share 1, worth 11.03 gold:\n"
        "      » Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.\n"
        "    Share 2, worth 1.03 gold: coins only\n");

    rolled.hoard = {0, 4, 0, 0, 0, 0, "No"};
    rolled.gems.clear();
    text.clear();
    AppendSplitText(text, SplitHoard(rolled, 2), "");
    EXPECT_EQ(text, "Split among 2:\n"
                    "  Coins for each share: 2 silver (0.2 lb)\n"
                    "  Coins left over: none\n"
                    "  Share 1, worth 0.20 gold: coins only\n"
                    "  Share 2, worth 0.20 gold: coins only\n");
}

// Splits worked out by hand.
struct SplitCase {
    const char* name;
    RolledHoard rolled;
    int shares;
    std::array<std::uint16_t, 4> each, left;
    std::vector<std::vector<int>> values; // per share: its items' values
    std::vector<std::int64_t> worth;      // per share, in copper
};

TEST(HoardSplit, SplitsWorkedOutByHand)
{
    const std::vector<SplitCase> cases = {
        {"coins that divide",
         {{1000, 0, 300, 0, 0, 0, "No"}, {}, {}},
         4,
         {250, 0, 75, 0},
         {0, 0, 0, 0},
         {{}, {}, {}, {}},
         {7750, 7750, 7750, 7750}},
        {"coins that do not",
         {{1001, 7, 0, 5, 0, 0, "No"}, {}, {}},
         3,
         {333, 2, 0, 1},
         {2, 1, 0, 2},
         {{}, {}, {}},
         {853, 853, 853}},
        {"one gem among three",
         {{0, 0, 0, 0, 1, 0, "No"}, {{3, 3, 500}}, {}},
         3,
         {},
         {},
         {{500}, {}, {}},
         {50000, 0, 0}},
        {"many art objects",
         {{0, 0, 0, 0, 0, 5, "No"}, {}, {{12, 70}, {35, 1000}, {1, 50}, {18, 900}, {2, 70}}},
         2,
         {},
         {},
         {{1000, 50}, {900, 70, 70}},
         {105000, 104000}},
        {"a gem before an art object of equal value",
         {{0, 0, 0, 0, 1, 1, "No"}, {{2, 1, 100}}, {{5, 100}}},
         2,
         {},
         {},
         {{100}, {100}},
         {10000, 10000}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HoardSplit split = SplitHoard(c.rolled, c.shares);
        EXPECT_EQ(split.coinsEach, c.each);
        EXPECT_EQ(split.coinsLeft, c.left);
        ASSERT_EQ(split.shares.size(), static_cast<std::size_t>(c.shares));
        for (std::size_t i = 0; i < split.shares.size(); ++i) {
            std::vector<int> values;
            for (const Gem& gem : split.shares[i].gems)
                values.push_back(gem.Value);
            for (const ArtObject& artObject : split.shares[i].artObjects)
                values.push_back(artObject.Value);
            EXPECT_EQ(values, c.values[i]) << "share " << i + 1;
            EXPECT_EQ(split.shares[i].worthCopper, c.worth[i]) << "share " << i + 1;
        }
    }
    // The gem of equal value went first, to share 1.
    const HoardSplit tie = SplitHoard(cases[4].rolled, 2);
    EXPECT_EQ(tie.shares[0].gems.size(), 1u);
    EXPECT_EQ(tie.shares[1].artObjects.size(), 1u);
}

TEST(HoardSplit, SharesOutsideTwoToTwelveAreRefused)
{
    for (const int shares : {-1, 0, 1, 13})
        EXPECT_THROW(SplitHoard(RolledHoard{}, shares), std::invalid_argument) << shares;
    EXPECT_NO_THROW(SplitHoard(RolledHoard{}, 12));
    // An export splits among as many, or none at 0.
    for (const int shares : {-1, 1, 13})
        EXPECT_THROW(HoardExport(HoardExport::Format::Csv, "s/", shares), std::invalid_argument)
            << shares;
    for (const int shares : {0, 2, 12})
        EXPECT_NO_THROW(HoardExport(HoardExport::Format::Csv, "s/", shares)) << shares;
}

} // namespace
} // namespace gildmere
