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
    CoinCounts each, left;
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

// Paid in chosen coins, the hoard of type A: 1000 copper and 1000
// gold among 3.
TEST(HoardSplit, PaidSharesWorkedOutByHand)
{
    RolledHoard rolled;
    rolled.hoard = {1000, 0, 1000, 0, 0, 0, "No"};
    std::string text;
    AppendSplitText(text, SplitHoard(rolled, 3, kFewestCoins), "");
    EXPECT_EQ(text, "Split among 3:\n"
                    "  Coins for each share: 6 copper, 6 silver, 1 gold, 67 platinum (8 lb)\n"
                    "  Coins left over: 2 copper (0.2 lb)\n"
                    "  Share 1, worth 336.66 gold: coins only\n"
                    "  Share 2, worth 336.66 gold: coins only\n"
                    "  Share 3, worth 336.66 gold: coins only\n");
    // What gold alone cannot make stays in copper, and says so.
    EXPECT_EQ(CoinsEachLine(SplitHoard(rolled, 3, PayIn{0b0100})),
              "Coins for each share: 336 gold, plus 66 copper that the chosen coins cannot make "
              "(40.2 lb)");
    // As rolled, as it always was.
    EXPECT_EQ(CoinsEachLine(SplitHoard(rolled, 3)),
              "Coins for each share: 333 copper, 333 gold (66.6 lb)");
}

// Every share of a paid split is worth the same; what is left over is less
// than a copper a share, and with the shares makes the hoard's worth again.
TEST(HoardSplit, PaidSharesAreEqualAndLeaveOnlyWhatCannotBeDivided)
{
    const Hoard hoards[] = {
        {1000, 0, 1000, 0, 0, 0, "No"},
        {1, 0, 0, 0, 0, 0, "No"},
        {65535, 65535, 65535, 65535, 0, 0, "No"},
        {17, 23, 0, 9, 0, 0, "No"},
    };
    for (const Hoard& hoard : hoards) {
        RolledHoard rolled;
        rolled.hoard = hoard;
        rolled.gems = {{3, 3, 500}, {1, 1, 10}};
        for (unsigned kinds = 1; kinds <= kFewestCoins.kinds; ++kinds) {
            for (int shares = kMinShares; shares <= kMaxShares; ++shares) {
                SCOPED_TRACE(::testing::Message()
                             << hoard.Copper << " kinds " << kinds << " among " << shares);
                const HoardSplit split = SplitHoard(rolled, shares, PayIn{kinds});
                EXPECT_EQ(split.coinsEach, PaidIn(CopperOf(split.coinsEach), PayIn{kinds}));
                EXPECT_EQ(split.coinsLeft, (CoinCounts{split.coinsLeft[0], 0, 0, 0}));
                EXPECT_LT(split.coinsLeft[0], shares);
                EXPECT_EQ(CopperOf(split.coinsEach) * shares + split.coinsLeft[0],
                          CoinsInCopper(hoard));
                std::int64_t worth = split.coinsLeft[0];
                for (const Share& share : split.shares)
                    worth += share.worthCopper;
                EXPECT_EQ(worth, WorthOf(rolled).totalCopper());
            }
        }
    }
}

// The choice as a line, and as --pay-in and a link write and read it.
TEST(HoardSplit, PaymentTexts)
{
    Hoard hoard{1205, 0, 0, 0, 0, 0, "No"};
    EXPECT_EQ(PaidLine(hoard, kFewestCoins),
              "Paid in the fewest coins: 5 copper, 2 gold, 2 platinum (0.9 lb)");
    EXPECT_EQ(PaidLine(hoard, PayIn{0b0110}),
              "Paid in silver and gold: 12 gold, plus 5 copper that the chosen coins cannot make "
              "(1.7 lb)");
    EXPECT_EQ(PaidLine(hoard, PayIn{0b1011}),
              "Paid in copper, silver and platinum: 5 copper, 20 silver, 2 platinum (2.7 lb)");
    EXPECT_EQ(PaidLine(Hoard{}, PayIn{0b0100}), "Paid in gold: none");
    hoard.Copper = 5;
    EXPECT_EQ(PaidLine(hoard, PayIn{0b1000}),
              "Paid in platinum: 5 copper that the chosen coins cannot make (0.5 lb)");

    const auto quote = [](std::string_view text) { return "'" + std::string(text) + "'"; };
    EXPECT_EQ(PayInName(kFewestCoins), "fewest");
    EXPECT_EQ(PayInName(PayIn{0b0110}), "silver,gold");
    EXPECT_EQ(ReadPayIn("platinum,copper", quote).pay, PayIn{0b1001});
    for (unsigned kinds = 1; kinds <= kFewestCoins.kinds; ++kinds) {
        const PayInReading reading = ReadPayIn(PayInName(PayIn{kinds}), quote);
        EXPECT_EQ(reading.pay, PayIn{kinds}) << kinds;
        EXPECT_EQ(reading.error, "") << kinds;
    }
    EXPECT_EQ(ReadPayIn("copper,silver,gold,platinum", quote).pay, kFewestCoins);
    EXPECT_EQ(ReadPayIn("gold,Silver", quote).error,
              "'Silver' is not a coin kind; give fewest, or coin kinds joined by commas: copper, "
              "silver, gold, platinum");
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
