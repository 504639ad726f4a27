#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "roll/rolled_hoard.h"

namespace gildmere {

// The most presses one link holds, and so the most the page makes at once.
inline constexpr int kMaxLinkPresses = 10000;
// The greatest seed a link gives: any random state may start its presses.
inline constexpr std::uint32_t kMaxLinkSeed = std::numeric_limits<std::uint32_t>::max();

// What a replay link asks for: from the random state `seed`, each letter of
// `presses` pressed in turn, and the last hoard split among `shares` (2 to
// 12), or not split where it is 0, and its coins paid out as `pay`.
struct ReplayRequest {
    std::uint32_t seed = 0;
    std::string presses;
    int shares = 0;
    PayIn pay;

    bool operator==(const ReplayRequest&) const = default;
};

// "#seed=N&presses=LETTERS", "&split=K" where `shares` is not 0, and
// "&pay=COINS" (PayInName) where the coins are not paid as rolled: what a
// replay link holds after its site.
std::string ReplayFragment(const ReplayRequest& request);

// A link's fragment as read: the request it makes, or what is wrong with it,
// or neither where it is empty and asks for nothing.
struct FragmentReading {
    std::optional<ReplayRequest> request;
    std::string error; // one line, as the page shows it: "This link rolls nothing: …"
    // Beside a request that rolls, one line on a choice of coins that could
    // not be read, which it pays as rolled: "This link pays as rolled: …"
    std::string notice;
};

// Reads a fragment from its '#' on (the '#' may be left out), whole, before
// anything is rolled, and names the first fault in this order: a part that
// does not decode, a name other than seed, presses, split or pay, a name
// given twice, no seed, no presses, then the seed, the presses and the
// split. A pay that ReadPayIn refuses leaves the coins as rolled, and says
// why in `notice`: the hoard is the same either way.
// Each name and value is percent-decoded first, as a browser's
// decodeURIComponent decodes it, so that a message names what the user
// wrote, not how the address bar encoded it; a part or value it quotes is
// cut to 20 characters.
FragmentReading ReadReplayFragment(std::string_view fragment);

} // namespace gildmere
