#pragma once

#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

#include "engine/hoard.h"
#include "engine/roll_outputs.h"

namespace gildmere {

// One press's values, whole: what reports and exports are written from.
struct RolledHoard {
    Hoard hoard;
    std::vector<Gem> gems;
    std::vector<ArtObject> artObjects;
};

// Keeps the values of the roll in progress. `rolled` is whole once the hoard
// has arrived; its vectors keep their capacity from roll to roll.
class HoardCollector : public RollOutputs {
public:
    void removeAllLines(LineList list) override
    {
        if (list == LineList::GemsListMemo)
            rolled.gems.clear();
        else
            rolled.artObjects.clear();
    }
    void appendGem(const Gem& gem) override { rolled.gems.push_back(gem); }
    void appendArtObject(const ArtObject& artObject) override
    {
        rolled.artObjects.push_back(artObject);
    }
    void showHoard(const Hoard& hoard) override { rolled.hoard = hoard; }

    RolledHoard rolled;
};

// The coins of a hoard in the order it holds them, each with its worth in
// copper pieces, so that every sum stays whole: 1 platinum is worth 5 gold,
// and 1 gold is 10 silver or 100 copper.
struct CoinKind {
    std::string_view name;
    std::uint16_t Hoard::*count;
    int copperEach;
};
inline constexpr CoinKind kCoinKinds[] = {
    {"Copper", &Hoard::Copper, 1},
    {"Silver", &Hoard::Silver, 10},
    {"Gold", &Hoard::Gold, 100},
    {"Platinum", &Hoard::Platinum, 500},
};

// Coins of each kind, in the order of kCoinKinds. Wider than a hoard's
// counts: a hoard paid all in copper is up to 611 times as many coins.
using CoinCounts = std::array<std::int64_t, std::size(kCoinKinds)>;

inline CoinCounts CoinsOf(const Hoard& hoard)
{
    CoinCounts coins{};
    for (std::size_t kind = 0; kind < coins.size(); ++kind)
        coins[kind] = hoard.*kCoinKinds[kind].count;
    return coins;
}

// What coins are worth in copper pieces, and how many they are.
inline std::int64_t CopperOf(const CoinCounts& coins)
{
    std::int64_t copper = 0;
    for (std::size_t kind = 0; kind < coins.size(); ++kind)
        copper += coins[kind] * kCoinKinds[kind].copperEach;
    return copper;
}

inline std::int64_t CoinCountOf(const CoinCounts& coins)
{
    return std::accumulate(coins.begin(), coins.end(), std::int64_t{0});
}

inline std::int64_t CoinsInCopper(const Hoard& hoard)
{
    return CopperOf(CoinsOf(hoard));
}

// The coin kinds a table pays a hoard out in, a bit for each kind in the
// order of kCoinKinds. None pays the coins as rolled. All four pay in the
// fewest coins: each kind is worth a whole number of the next smaller, so
// taking the largest first leaves nothing that fewer coins could pay.
struct PayIn {
    unsigned kinds = 0;

    bool asRolled() const { return kinds == 0; }
    bool pays(std::size_t kind) const { return (kinds >> kind & 1u) != 0; }
    bool operator==(const PayIn&) const = default;
};
inline constexpr PayIn kAsRolled{};
inline constexpr PayIn kFewestCoins{(1u << std::size(kCoinKinds)) - 1};

// Coins worth `copper` paid in the chosen kinds, the largest first. What
// they cannot make, less than the smallest chosen coin, stays in the largest
// smaller kind that makes it exactly, as copper always can: no piece of the
// worth is rounded away.
inline CoinCounts PaidIn(std::int64_t copper, PayIn pay)
{
    CoinCounts coins{};
    for (std::size_t kind = coins.size(); kind-- > 0;) {
        if (!pay.pays(kind))
            continue;
        coins[kind] = copper / kCoinKinds[kind].copperEach;
        copper %= kCoinKinds[kind].copperEach;
    }
    for (std::size_t kind = coins.size(); copper > 0 && kind-- > 0;) {
        if (copper % kCoinKinds[kind].copperEach == 0) {
            coins[kind] = copper / kCoinKinds[kind].copperEach;
            copper = 0;
        }
    }
    return coins;
}

// A hoard's coins as the table pays them out.
inline CoinCounts PaidCoins(const Hoard& hoard, PayIn pay)
{
    return pay.asRolled() ? CoinsOf(hoard) : PaidIn(CoinsInCopper(hoard), pay);
}

// What a hoard is worth: coins in copper pieces, gems and art objects in gold.
struct HoardWorth {
    std::int64_t coinsCopper = 0;
    std::int64_t gems = 0;
    std::int64_t artObjects = 0;

    std::int64_t totalCopper() const { return coinsCopper + 100 * (gems + artObjects); }
};

// Coins weigh a pound for every ten, of any kind, as the old rule of thumb
// has it: what a game master needs to say whether the party can carry them.
inline constexpr int kCoinsPerPound = 10;

inline std::int64_t CoinCount(const Hoard& hoard)
{
    return CoinCountOf(CoinsOf(hoard));
}

// What items are worth in all, in gold.
template <typename Item>
std::int64_t GoldOf(std::span<const Item> items)
{
    return std::accumulate(items.begin(), items.end(), std::int64_t{0},
                           [](std::int64_t sum, const Item& item) { return sum + item.Value; });
}

inline HoardWorth WorthOf(const RolledHoard& rolled)
{
    return {CoinsInCopper(rolled.hoard), GoldOf<Gem>(rolled.gems),
            GoldOf<ArtObject>(rolled.artObjects)};
}

} // namespace gildmere
