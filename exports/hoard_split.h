#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roll/rolled_hoard.h"

namespace gildmere {

inline constexpr int kMinShares = 2;
inline constexpr int kMaxShares = 12;

// Coins of each kind, in the order of kCoinKinds, and their names in a
// sentence or as JSON keys.
using CoinCounts = std::array<std::uint16_t, 4>;
inline constexpr std::string_view kCoinWords[] = {"copper", "silver", "gold", "platinum"};

// One member's part of a hoard.
struct Share {
    std::vector<Gem> gems;
    std::vector<ArtObject> artObjects;
    std::int64_t worthCopper = 0; // coins, gems and art objects
};

// A hoard shared out among the party, by a fixed rule and no draw, so that
// the same hoard always splits the same way:
// - coins: every share gets the same number of each kind, count / shares;
//   the rest of each kind is left over, for the party to settle;
// - gems and art objects, from the most valuable down (on equal values gems
//   first, then in the order rolled): each goes to the share worth least so
//   far, the lowest-numbered share on a tie.
struct HoardSplit {
    CoinCounts coinsEach{}; // copper, silver, gold, platinum
    CoinCounts coinsLeft{};
    std::vector<Share> shares;
};

// A share count outside kMinShares..kMaxShares is std::invalid_argument.
HoardSplit SplitHoard(const RolledHoard& rolled, int shares);

// What coins are worth in copper pieces, and how many they are.
std::int64_t CopperOf(const CoinCounts& coins);
std::int64_t CoinCountOf(const CoinCounts& coins);

// How many the hoard is shared among.
inline int SharesOf(const HoardSplit& split)
{
    return static_cast<int>(split.shares.size());
}

// The split's texts, which the report, the Markdown and the CSV share:
// "Split among 3", "Coins for each share: 3 copper, 1 gold",
// "Coins left over: none", "Share 2, worth 11.03 gold"; the coins with what
// they weigh, "3 copper, 1 gold (0.4 lb)".
std::string SplitHeading(const HoardSplit& split);
std::string CoinsEachLine(const HoardSplit& split);
std::string CoinsLeftLine(const HoardSplit& split);
std::string ShareHeading(const HoardSplit& split, std::size_t index);

// The split as lines of text under `indent`, for a report.
void AppendSplitText(std::string& out, const HoardSplit& split, const std::string& indent);

} // namespace gildmere
