#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "exports/hoard_exports.h"
#include "exports/hoard_split.h"

namespace gildmere {
namespace {

TEST(HoardExports, GoldFromCopper)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},        {5, "0.05"},         {10, "0.10"},  {100, "1"},
        {1010, "10.10"}, {123456, "1234.56"}, {-5, "-0.05"}, {500000, "5000"},
    };
    for (const auto& [copper, text] : cases)
        EXPECT_EQ(GoldText(copper), text) << copper;
}

TEST(HoardExports, WorthLineAddsCoinsGemsAndArt)
{
    RolledHoard rolled;
    rolled.hoard = {1, 10, 3, 2, 2, 1, "No"}; // 0.01 + 1 + 3 + 10 gold in coins
    rolled.gems = {{1, 1, 5}, {4, 2, 1000}};
    rolled.artObjects = {{12, 700}};
    EXPECT_EQ(WorthLine(WorthOf(rolled)),
              "Worth in gold: coins 14.01, gems 1005, art objects 700, total 1719.01");
}

TEST(HoardExports, ReplayLink)
{
    EXPECT_EQ(ReplayLink("https://example.org/g/", 4294967295u, 'Z'),
              "https://example.org/g/#seed=4294967295&presses=Z");
}

// An export of no hoards is empty in every form; the CSV header comes once,
// with the first hoard, and text taken out is not written again.
TEST(HoardExport, HeaderWithTheFirstHoardAndNothingForNone)
{
    using Format = HoardExport::Format;
    for (const Format format : {Format::Markdown, Format::Csv, Format::JsonLines})
        EXPECT_EQ(HoardExport(format, "s/").text(), "") << static_cast<int>(format);

    RolledHoard rolled;
    rolled.hoard = {0, 0, 7, 0, 0, 0, "No"};
    HoardExport csv(Format::Csv, "s/");
    csv.add({1, 'M', 5, ""}, rolled);
    const std::string row = "coins,Gold,7,7,,s/#seed=5&presses=M\r\n";
    EXPECT_EQ(csv.text(), std::string(kCsvHeader) + "1,,M,5," + row);
    csv.clearText();
    csv.add({2, 'M', 6, ""}, rolled);
    EXPECT_EQ(csv.text(), "2,,M,6,coins,Gold,7,7,,s/#seed=6&presses=M\r\n");
}

// A field with a comma, a quote or a line break is quoted, its quotes
// doubled; every row ends in CR LF.
TEST(HoardExports, CsvQuotesWhatNeedsIt)
{
    HoardRecord record;
    record.number = 3;
    record.letter = 'S';
    record.seed = 9;
    record.name = "the \"dragon\", at last";
    RolledHoard rolled;
    rolled.hoard = {0, 0, 0, 0, 0, 0, "Yes: 1-8 Potions", true};
    std::string csv;
    AppendCsvRows(csv, record, rolled, "s/");
    EXPECT_EQ(csv, "3,\"the \"\"dragon\"\", at last\",S,9,magic items,Yes: 1-8 Potions,,,,"
                   "s/#seed=9&presses=S\r\n");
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
}

} // namespace
} // namespace gildmere
