#include "exports/hoard_split.h"

#include <algorithm>
#include <stdexcept>

#include "exports/hoard_exports.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

std::string coinsText(const CoinCounts& coins)
{
    std::string text;
    for (std::size_t kind = 0; kind < coins.size(); ++kind) {
        if (coins[kind] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        AppendNumber(text, coins[kind]);
        text.append(" ").append(kCoinWords[kind]);
    }
    if (text.empty())
        return "none";
    // What each player carries follows from the share's coins.
    return text.append(" (").append(PoundsText(CoinCountOf(coins))).append(" lb)");
}

} // namespace

std::int64_t CopperOf(const CoinCounts& coins)
{
    std::int64_t copper = 0;
    for (std::size_t kind = 0; kind < coins.size(); ++kind)
        copper += std::int64_t{coins[kind]} * kCoinKinds[kind].copperEach;
    return copper;
}

std::int64_t CoinCountOf(const CoinCounts& coins)
{
    std::int64_t count = 0;
    for (const std::uint16_t kind : coins)
        count += kind;
    return count;
}

HoardSplit SplitHoard(const RolledHoard& rolled, int shares)
{
    if (shares < kMinShares || shares > kMaxShares)
        throw std::invalid_argument("a hoard is split among 2 to 12");
    HoardSplit split;
    split.shares.resize(static_cast<std::size_t>(shares));
    const Hoard& hoard = rolled.hoard;
    for (std::size_t kind = 0; kind < std::size(kCoinKinds); ++kind) {
        const std::uint16_t coins = hoard.*kCoinKinds[kind].count;
        split.coinsEach[kind] = static_cast<std::uint16_t>(coins / shares);
        split.coinsLeft[kind] = static_cast<std::uint16_t>(coins % shares);
    }
    for (Share& share : split.shares)
        share.worthCopper = CopperOf(split.coinsEach);

    // Gems first, then art objects, each in the order rolled; a stable sort
    // by value keeps that order among equal values.
    struct Item {
        std::int64_t value;
        const Gem* gem;
        const ArtObject* artObject;
    };
    std::vector<Item> items;
    for (const Gem& gem : rolled.gems)
        items.push_back({gem.Value, &gem, nullptr});
    for (const ArtObject& artObject : rolled.artObjects)
        items.push_back({artObject.Value, nullptr, &artObject});
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.value > b.value; });
    for (const Item& item : items) {
        // min_element takes the first of equals: the lowest-numbered share.
        Share& poorest = *std::min_element(
            split.shares.begin(), split.shares.end(),
            [](const Share& a, const Share& b) { return a.worthCopper < b.worthCopper; });
        if (item.gem)
            poorest.gems.push_back(*item.gem);
        else
            poorest.artObjects.push_back(*item.artObject);
        poorest.worthCopper += 100 * item.value;
    }
    return split;
}

std::string SplitHeading(const HoardSplit& split)
{
    std::string text = "Split among ";
    AppendNumber(text, split.shares.size());
    return text;
}

std::string CoinsEachLine(const HoardSplit& split)
{
    return "Coins for each share: " + coinsText(split.coinsEach);
}

std::string CoinsLeftLine(const HoardSplit& split)
{
    return "Coins left over: " + coinsText(split.coinsLeft);
}

std::string ShareHeading(const HoardSplit& split, std::size_t index)
{
    std::string text = "Share ";
    AppendNumber(text, index + 1);
    return text.append(", worth ")
        .append(GoldText(split.shares[index].worthCopper))
        .append(" gold");
}

void AppendSplitText(std::string& out, const HoardSplit& split, const std::string& indent)
{
    out.append(indent).append(SplitHeading(split)).append(":\n");
    out.append(indent).append("  ").append(CoinsEachLine(split)).append("\n");
    out.append(indent).append("  ").append(CoinsLeftLine(split)).append("\n");
    HoardText text;
    for (std::size_t i = 0; i < split.shares.size(); ++i) {
        const Share& share = split.shares[i];
        out.append(indent).append("  ").append(ShareHeading(split, i));
        if (share.gems.empty() && share.artObjects.empty()) {
            out.append(": coins only\n");
            continue;
        }
        out.append(":\n");
        for (const Gem& gem : share.gems)
            out.append(indent).append("    ").append(text.gemLine(gem)).append("\n");
        for (const ArtObject& artObject : share.artObjects)
            out.append(indent).append("    ").append(text.artLine(artObject)).append("\n");
    }
}

} // namespace gildmere
