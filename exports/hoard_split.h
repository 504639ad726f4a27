#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roll/rolled_hoard.h"

namespace gildmere {

inline constexpr int kMinShares = 2;
inline constexpr int kMaxShares = 12;

// The coin kinds' names, in the order of kCoinKinds, in a sentence, as JSON
// keys and as --pay-in and a link write them.
inline constexpr std::string_view kCoinWords[] = {"copper", "silver", "gold", "platinum"};

// The chosen kinds in a sentence, "silver and gold", or "the fewest coins".
std::string PayInText(PayIn pay);

// How the table pays out, as --pay-in and a link's "pay" write it: "fewest"
// for all four kinds, else the chosen kinds' words joined by commas, the
// smallest first, "silver,gold". As rolled is written nowhere.
std::string PayInName(PayIn pay);

// A choice as --pay-in and a link give it: the kinds' words in any order,
// joined by commas, or "fewest" alone. What is wrong with it is one clause,
// "copper is named twice", in which `quote` writes what the user gave, as
// the caller can show it.
struct PayInReading {
    std::optional<PayIn> pay;
    std::string error;
};
PayInReading ReadPayIn(std::string_view text, std::string (*quote)(std::string_view));

// "Paid in the fewest coins: 202 platinum (20.2 lb)"; "Paid in silver and
// gold: 1010 gold, plus 5 copper that the chosen coins cannot make (101.5 lb)".
std::string PaidLine(const Hoard& hoard, PayIn pay);

// One member's part of a hoard.
struct Share {
    std::vector<Gem> gems;
    std::vector<ArtObject> artObjects;
    std::int64_t worthCopper = 0; // coins, gems and art objects
};

// A hoard shared out among the party, by a fixed rule and no draw, so that
// the same hoard always splits the same way:
// - coins as rolled: every share gets the same number of each kind,
//   count / shares; the rest of each kind is left over, for the party to
//   settle;
// - coins paid in chosen kinds: every share gets the same worth, the coins'
//   worth / shares in copper, paid in those kinds (PaidIn); what cannot be
//   divided evenly, less than one copper a share, is left over in copper;
// - gems and art objects, from the most valuable down (on equal values gems
//   first, then in the order rolled): each goes to the share worth least so
//   far, the lowest-numbered share on a tie.
struct HoardSplit {
    CoinCounts coinsEach{}; // copper, silver, gold, platinum
    CoinCounts coinsLeft{};
    std::vector<Share> shares;
    PayIn pay;
};

// A share count outside kMinShares..kMaxShares is std::invalid_argument.
HoardSplit SplitHoard(const RolledHoard& rolled, int shares, PayIn pay = kAsRolled);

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
