#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "roll/rolled_hoard.h"

namespace gildmere {
namespace {

constexpr PayIn kCopper{0b0001};
constexpr PayIn kSilver{0b0010};
constexpr PayIn kGold{0b0100};
constexpr PayIn kPlatinum{0b1000};

constexpr PayIn operator|(PayIn a, PayIn b)
{
    return {a.kinds | b.kinds};
}

// The most a hoard's coins are worth: every count at its greatest.
constexpr std::int64_t kMostCopper = 65535 * (1 + 10 + 100 + 500);

// Worked out by hand, {copper, silver, gold, platinum}.
struct PaymentCase {
    const char* name;
    std::int64_t copper;
    PayIn pay;
    CoinCounts paid;
};
const PaymentCase kPayments[] = {
    // Each kind alone: 1010 gold, and what each cannot make.
    {"copper alone", 101000, kCopper, {101000, 0, 0, 0}},
    {"silver alone", 101000, kSilver, {0, 10100, 0, 0}},
    {"gold alone", 101000, kGold, {0, 0, 1010, 0}},
    {"platinum alone", 101000, kPlatinum, {0, 0, 0, 202}},
    {"silver alone, 5 copper over", 101005, kSilver, {5, 10100, 0, 0}},
    {"gold alone, 50 copper over in silver", 1250, kGold, {0, 5, 12, 0}},
    {"gold alone, 55 copper over in copper", 1255, kGold, {55, 0, 12, 0}},
    {"platinum alone, 300 copper over in gold", 1300, kPlatinum, {0, 0, 3, 2}},
    {"platinum alone, 250 copper over in silver", 1250, kPlatinum, {0, 25, 0, 2}},
    {"platinum alone, 234 copper over in copper", 1234, kPlatinum, {234, 0, 0, 2}},
    // Every pair, 12.34 gold.
    {"copper and silver", 1234, kCopper | kSilver, {4, 123, 0, 0}},
    {"copper and gold", 1234, kCopper | kGold, {34, 0, 12, 0}},
    {"copper and platinum", 1234, kCopper | kPlatinum, {234, 0, 0, 2}},
    {"silver and gold", 1234, kSilver | kGold, {4, 3, 12, 0}},
    {"silver and platinum", 1234, kSilver | kPlatinum, {4, 23, 0, 2}},
    {"gold and platinum", 1234, kGold | kPlatinum, {34, 0, 2, 2}},
    {"gold and silver, 5 copper", 1205, kSilver | kGold, {5, 0, 12, 0}},
    // Three kinds, and the fewest coins.
    {"all but platinum", 1234, kCopper | kSilver | kGold, {4, 3, 12, 0}},
    {"all but copper", 1239, kSilver | kGold | kPlatinum, {9, 3, 2, 2}},
    {"fewest", 1234, kFewestCoins, {4, 3, 2, 2}},
    {"fewest, 1010 gold", 101000, kFewestCoins, {0, 0, 0, 202}},
    // The extremes of every count: nothing, one copper, the greatest hoard.
    {"nothing", 0, kPlatinum, {0, 0, 0, 0}},
    {"one copper in platinum", 1, kPlatinum, {1, 0, 0, 0}},
    {"one copper in fewest", 1, kFewestCoins, {1, 0, 0, 0}},
    {"the most, fewest", kMostCopper, kFewestCoins, {5, 8, 3, 80083}},
    {"the most, copper", kMostCopper, kCopper, {kMostCopper, 0, 0, 0}},
    {"the most, silver and gold", kMostCopper, kSilver | kGold, {5, 8, 400418, 0}},
};

TEST(Payment, PaymentsWorkedOutByHand)
{
    for (const PaymentCase& row : kPayments) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PaidIn(row.copper, row.pay), row.paid);
    }
}

// For every choice of kinds and many a worth: the worth is paid exactly,
// the chosen kinds pay all they can, what is left is in one kind smaller
// than every chosen one, and no choice pays in fewer coins than the fewest.
TEST(Payment, EveryChoiceKeepsTheWorthAndTheFewestAreFewest)
{
    std::vector<std::int64_t> worths;
    for (std::int64_t copper = 0; copper <= 1200; ++copper)
        worths.push_back(copper);
    for (const std::int64_t copper :
         {std::int64_t{65535}, std::int64_t{32767500}, kMostCopper - 1, kMostCopper})
        worths.push_back(copper);
    for (unsigned kinds = 1; kinds <= kFewestCoins.kinds; ++kinds) {
        const PayIn pay{kinds};
        SCOPED_TRACE(kinds);
        int smallestChosen = 0;
        while (!pay.pays(static_cast<std::size_t>(smallestChosen)))
            ++smallestChosen;
        for (const std::int64_t copper : worths) {
            const CoinCounts paid = PaidIn(copper, pay);
            ASSERT_EQ(CopperOf(paid), copper);
            std::int64_t unchosen = 0;
            for (std::size_t kind = 0; kind < paid.size(); ++kind) {
                ASSERT_GE(paid[kind], 0);
                if (!pay.pays(kind) && paid[kind] > 0) {
                    ++unchosen;
                    ASSERT_LT(static_cast<int>(kind), smallestChosen) << copper;
                    ASSERT_LT(paid[kind] * kCoinKinds[kind].copperEach,
                              kCoinKinds[static_cast<std::size_t>(smallestChosen)].copperEach);
                }
            }
            ASSERT_LE(unchosen, 1) << copper;
            ASSERT_LE(CoinCountOf(PaidIn(copper, kFewestCoins)), CoinCountOf(paid)) << copper;
        }
    }
}

TEST(Payment, AsRolledIsTheHoardsOwnCoins)
{
    Hoard hoard;
    hoard.Copper = 7;
    hoard.Silver = 65535;
    hoard.Gold = 3;
    hoard.Platinum = 1;
    EXPECT_EQ(PaidCoins(hoard, kAsRolled), (CoinCounts{7, 65535, 3, 1}));
    EXPECT_EQ(PaidCoins(hoard, kFewestCoins), PaidIn(CoinsInCopper(hoard), kFewestCoins));
    EXPECT_EQ(CopperOf(PaidCoins(hoard, kGold)), CoinsInCopper(hoard));
}

} // namespace
} // namespace gildmere
