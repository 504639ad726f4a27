#pragma once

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

inline std::int64_t CoinsInCopper(const Hoard& hoard)
{
    std::int64_t copper = 0;
    for (const CoinKind& coin : kCoinKinds)
        copper += std::int64_t{hoard.*coin.count} * coin.copperEach;
    return copper;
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
    std::int64_t coins = 0;
    for (const CoinKind& coin : kCoinKinds)
        coins += hoard.*coin.count;
    return coins;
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
