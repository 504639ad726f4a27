#include "exports/hoard_split.h"

#include <algorithm>
#include <stdexcept>

#include "exports/hoard_exports.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

// "3 copper, 1 gold (0.4 lb)". Paid in chosen kinds, a kind not chosen
// holds what they cannot make, and says so.
std::string coinsText(const CoinCounts& coins, PayIn pay = kAsRolled)
{
    std::string text, unpayable;
    for (std::size_t kind = 0; kind < coins.size(); ++kind) {
        if (coins[kind] == 0)
            continue;
        std::string& part = pay.asRolled() || pay.pays(kind) ? text : unpayable;
        if (!part.empty())
            part += ", ";
        AppendNumber(part, coins[kind]);
        part.append(" ").append(kCoinWords[kind]);
    }
    if (!unpayable.empty())
        text.append(text.empty() ? "" : ", plus ")
            .append(unpayable)
            .append(" that the chosen coins cannot make");
    if (text.empty())
        return "none";
    // What each player carries follows from the share's coins.
    return text.append(" (").append(PoundsText(CoinCountOf(coins))).append(" lb)");
}

constexpr std::string_view kFewestWord = "fewest";

} // namespace

std::string PayInText(PayIn pay)
{
    if (pay == kFewestCoins)
        return "the fewest coins";
    std::vector<std::string_view> words;
    for (std::size_t kind = 0; kind < std::size(kCoinWords); ++kind)
        if (pay.pays(kind))
            words.push_back(kCoinWords[kind]);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}

std::string PayInName(PayIn pay)
{
    if (pay == kFewestCoins)
        return std::string(kFewestWord);
    std::string name;
    for (std::size_t kind = 0; kind < std::size(kCoinWords); ++kind) {
        if (!pay.pays(kind))
            continue;
        if (!name.empty())
            name += ',';
        name += kCoinWords[kind];
    }
    return name;
}

PayInReading ReadPayIn(std::string_view text, std::string (*quote)(std::string_view))
{
    const auto fault = [](std::string message) {
        return PayInReading{std::nullopt, std::move(message)};
    };
    const std::string kinds =
        "fewest, or coin kinds joined by commas: copper, silver, gold, platinum";
    if (text.empty())
        return fault("it names no coins; give " + kinds);
    if (text == kFewestWord)
        return {kFewestCoins, {}};
    PayIn pay;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        if (word == kFewestWord)
            return fault("fewest stands alone, without coin kinds");
        const auto known = std::find(std::begin(kCoinWords), std::end(kCoinWords), word);
        if (word.empty())
            return fault("a comma stands where a coin kind belongs; give " + kinds);
        if (known == std::end(kCoinWords))
            return fault(quote(word) + " is not a coin kind; give " + kinds);
        const auto kind = static_cast<std::size_t>(known - std::begin(kCoinWords));
        if (pay.pays(kind))
            return fault(std::string(word) + " is named twice; name each kind once");
        pay.kinds |= 1u << kind;
        if (end == text.size())
            return {pay, {}};
        start = end + 1;
    }
}

std::string PaidLine(const Hoard& hoard, PayIn pay)
{
    return "Paid in " + PayInText(pay) + ": " + coinsText(PaidCoins(hoard, pay), pay);
}

HoardSplit SplitHoard(const RolledHoard& rolled, int shares, PayIn pay)
{
    if (shares < kMinShares || shares > kMaxShares)
        throw std::invalid_argument("a hoard is split among 2 to 12");
    HoardSplit split;
    split.shares.resize(static_cast<std::size_t>(shares));
    split.pay = pay;
    if (pay.asRolled()) {
        const CoinCounts coins = CoinsOf(rolled.hoard);
        for (std::size_t kind = 0; kind < coins.size(); ++kind) {
            split.coinsEach[kind] = coins[kind] / shares;
            split.coinsLeft[kind] = coins[kind] % shares;
        }
    } else {
        const std::int64_t copper = CoinsInCopper(rolled.hoard);
        split.coinsEach = PaidIn(copper / shares, pay);
        split.coinsLeft[0] = copper % shares;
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
    return "Coins for each share: " + coinsText(split.coinsEach, split.pay);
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
