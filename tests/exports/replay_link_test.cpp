#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exports/hoard_exports.h"
#include "exports/replay_link.h"

namespace gildmere {

// A failure shows the request whole, but for a long run of presses.
void PrintTo(const ReplayRequest& request, std::ostream* out)
{
    *out << "{seed " << request.seed << ", presses "
         << (request.presses.size() > 40 ? std::to_string(request.presses.size()) + " letters"
                                         : '"' + request.presses + '"')
         << ", shares " << request.shares << ", pay " << request.pay.kinds << "}";
}

namespace {

constexpr std::string_view kForm = " Links read #seed=N&presses=LETTERS, and &split=SHARES (2 to "
                                   "12) where the hoard is shared out, &pay=COINS where it is "
                                   "paid in chosen coins.";

struct FragmentCase {
    std::string fragment;
    std::optional<ReplayRequest> request; // where it asks for one
    std::string fault;                    // after "This link rolls nothing: "; empty if none
    std::string notice = {};              // after "This link pays as rolled: "; empty if none
};

std::string repeated(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Every rule of a link, with the words the page has always shown for each
// fault, and the order in which a link's faults are named.
std::vector<FragmentCase> fragmentCases()
{
    const std::string form(kForm);
    const std::string mostA = repeated("A", kMaxLinkPresses);
    return {
        // Good links, and the edges of each value.
        {"#seed=0&presses=A", ReplayRequest{0, "A", 0, kAsRolled}, ""},
        {"#seed=4294967295&presses=HQZ", ReplayRequest{4294967295, "HQZ", 0, kAsRolled}, ""},
        {"seed=42&presses=KM", ReplayRequest{42, "KM", 0, kAsRolled}, ""},
        {"#split=02&presses=J&seed=0009", ReplayRequest{9, "J", 2, kAsRolled}, ""},
        {"#seed=%39&presses=%41%42&split=%31%32", ReplayRequest{9, "AB", 12, kAsRolled}, ""},
        {"#seed=5&presses=A&split=2", ReplayRequest{5, "A", 2, kAsRolled}, ""},
        {"#seed=5&presses=" + mostA, ReplayRequest{5, mostA, 0, kAsRolled}, ""},
        // The coins paid: any order reads as the kinds; a bad choice pays as
        // rolled, says why, and still rolls.
        {"#seed=5&presses=A&pay=fewest", ReplayRequest{5, "A", 0, kFewestCoins}, ""},
        {"#pay=gold,silver&seed=5&presses=A&split=3", ReplayRequest{5, "A", 3, PayIn{0b0110}}, ""},
        {"#seed=5&presses=A&pay=platinum%2Ccopper", ReplayRequest{5, "A", 0, PayIn{0b1001}}, ""},
        {"#seed=5&presses=A&pay=electrum", ReplayRequest{5, "A", 0, kAsRolled}, "",
         "\"electrum\" is not a coin kind; give fewest, or coin kinds joined by commas: copper, "
         "silver, gold, platinum."},
        {"#seed=5&presses=A&pay=", ReplayRequest{5, "A", 0, kAsRolled}, "",
         "it names no coins; give fewest, or coin kinds joined by commas: copper, silver, gold, "
         "platinum."},
        {"#seed=5&presses=A&pay=gold,gold", ReplayRequest{5, "A", 0, kAsRolled}, "",
         "gold is named twice; name each kind once."},
        {"#seed=5&presses=A&pay=fewest,gold", ReplayRequest{5, "A", 0, kAsRolled}, "",
         "fewest stands alone, without coin kinds."},
        {"#seed=5&presses=A&pay=gold,,silver", ReplayRequest{5, "A", 0, kAsRolled}, "",
         "a comma stands where a coin kind belongs; give fewest, or coin kinds joined by commas: "
         "copper, silver, gold, platinum."},
        {"#seed=5&presses=A&pay=%3Cb%3Eabcdefghijklmnopqrstuvwxyz",
         ReplayRequest{5, "A", 0, kAsRolled}, "",
         "\"<b>abcdefghijklmnopq\u2026\" is not a coin kind; give fewest, or coin kinds joined "
         "by commas: copper, silver, gold, platinum."},
        // A bad pay is no fault of the roll: the roll's faults come first.
        {"#seed=x&presses=A&pay=electrum", std::nullopt,
         "the seed \"x\" is not a whole number from 0 to 4294967295."},
        {"#seed=5&presses=A&pay=fewest&pay=gold", std::nullopt, "it gives pay twice." + form},

        // No fragment asks for nothing, and nothing is wrong with it.
        {"", std::nullopt, ""},
        {"#", std::nullopt, ""},

        // The seed.
        {"#seed=4294967296&presses=A", std::nullopt,
         "the seed 4294967296 is out of range: it must be from 0 to 4294967295."},
        {"#seed=99999999999999999999999&presses=A", std::nullopt,
         "the seed 99999999999999999999\u2026 is out of range: it must be from 0 to 4294967295."},
        {"#seed=-1&presses=A", std::nullopt,
         "the seed \"-1\" is not a whole number from 0 to 4294967295."},
        {"#seed=+5&presses=A", std::nullopt,
         "the seed \"+5\" is not a whole number from 0 to 4294967295."},
        {"#seed=12x&presses=A", std::nullopt,
         "the seed \"12x\" is not a whole number from 0 to 4294967295."},
        {"#seed=&presses=A", std::nullopt,
         "the seed \"\" is not a whole number from 0 to 4294967295."},
        {"#seed=5=6&presses=A", std::nullopt,
         "the seed \"5=6\" is not a whole number from 0 to 4294967295."},
        {"#seed=%2D1&presses=A", std::nullopt,
         "the seed \"-1\" is not a whole number from 0 to 4294967295."},
        // Cut at 20 characters, not bytes.
        {"#seed=" + repeated("\u00e9", 21) + "&presses=A", std::nullopt,
         "the seed \"" + repeated("\u00e9", 20) +
             "\u2026\" is not a whole number from 0 to 4294967295."},

        // The presses: their count first, then each letter.
        {"#seed=5&presses=", std::nullopt,
         "it has no presses: give 1 to 10,000 capital letters A to Z."},
        {"#seed=5&presses=A" + mostA, std::nullopt,
         "it has 10,001 presses; a link holds at most 10,000."},
        {"#seed=5&presses=" + repeated("%41", kMaxLinkPresses + 1), std::nullopt,
         "it has 10,001 presses; a link holds at most 10,000."},
        {"#seed=5&presses=" + mostA + "\U0001F48E", std::nullopt,
         "it has 10,001 presses; a link holds at most 10,000."},
        {"#seed=5&presses=ABa", std::nullopt,
         "\"a\" (press 3) is not a treasure type: presses are capital letters A to Z (did you "
         "mean \"A\"?)."},
        {"#seed=5&presses=A1", std::nullopt,
         "\"1\" (press 2) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=A+B", std::nullopt,
         "\"+\" (press 2) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=A%20B", std::nullopt,
         "\" \" (press 2) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=A%26B", std::nullopt,
         "\"&\" (press 2) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=A%F0%9F%92%8E", std::nullopt,
         "\"\U0001F48E\" (press 2) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=\u00c9", std::nullopt,
         "\"\u00c9\" (press 1) is not a treasure type: presses are capital letters A to Z."},
        // Characters that would not show are named by their code.
        {"#seed=5&presses=AB%0A", std::nullopt,
         "U+000A (press 3) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=%00", std::nullopt,
         "U+0000 (press 1) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=%C2%A0", std::nullopt,
         "U+00A0 (press 1) is not a treasure type: presses are capital letters A to Z."},
        {"#seed=5&presses=A%E2%80%A8", std::nullopt,
         "U+2028 (press 2) is not a treasure type: presses are capital letters A to Z."},

        // The split, one of the split's own choices.
        {"#seed=5&presses=A&split=1", std::nullopt,
         "the split 1 is out of range: it must be from 2 to 12."},
        {"#seed=5&presses=A&split=13", std::nullopt,
         "the split 13 is out of range: it must be from 2 to 12."},
        {"#seed=5&presses=A&split=0", std::nullopt,
         "the split 0 is out of range: it must be from 2 to 12."},
        {"#seed=5&presses=A&split=99999999999999999999999", std::nullopt,
         "the split 99999999999999999999\u2026 is out of range: it must be from 2 to 12."},
        {"#seed=5&presses=A&split=", std::nullopt,
         "the split \"\" is not a whole number from 2 to 12."},
        {"#seed=5&presses=A&split", std::nullopt,
         "the split \"\" is not a whole number from 2 to 12."},
        {"#seed=5&presses=A&split=2.5", std::nullopt,
         "the split \"2.5\" is not a whole number from 2 to 12."},
        {"#seed=5&presses=A&split=%203", std::nullopt,
         "the split \" 3\" is not a whole number from 2 to 12."},

        // The link's shape: each part in turn, then what is missing.
        {"#seed=5", std::nullopt, "it has no presses." + form},
        {"#presses=A", std::nullopt, "it has no seed." + form},
        {"#split=3&presses=A", std::nullopt, "it has no seed." + form},
        {"#seed=5&presses=A&seed=6", std::nullopt, "it gives seed twice." + form},
        {"#se%65d=5&presses=A&seed=6", std::nullopt, "it gives seed twice." + form},
        {"#split=3&seed=5&presses=A&split=4", std::nullopt, "it gives split twice." + form},
        {"#presses=A&presses=B", std::nullopt, "it gives presses twice." + form},
        {"#seed=5&presses=A&colour=red", std::nullopt,
         "it has \"colour\", which is not seed, presses, split or pay." + form},
        {"#Seed=5&presses=A", std::nullopt,
         "it has \"Seed\", which is not seed, presses, split or pay." + form},
        {"#seed=5&&presses=A", std::nullopt,
         "it has \"\", which is not seed, presses, split or pay." + form},
        {"#seed=5&presses=A&", std::nullopt,
         "it has \"\", which is not seed, presses, split or pay." + form},
        {"#abcdefghijklmnopqrstuvwxyz=1&seed=5&presses=A", std::nullopt,
         "it has \"abcdefghijklmnopqrst\u2026\", which is not seed, presses, split or pay." + form},
        // A '%' that starts no whole character, quoted as the link has it.
        {"#seed=5&presses=%E0%A4%A", std::nullopt,
         "it has \"presses=%E0%A4%A\", where a \"%\" starts no whole character." + form},
        {"#seed=5%&presses=A", std::nullopt,
         "it has \"seed=5%\", where a \"%\" starts no whole character." + form},
        {"#se%zzd=5&presses=A", std::nullopt,
         "it has \"se%zzd=5\", where a \"%\" starts no whole character." + form},
        {"#seed=%80&presses=A", std::nullopt, // a continuation byte alone
         "it has \"seed=%80\", where a \"%\" starts no whole character." + form},
        {"#seed=%C0%80&presses=A", std::nullopt, // NUL in two bytes, not its shortest
         "it has \"seed=%C0%80\", where a \"%\" starts no whole character." + form},
        {"#seed=%ED%A0%80&presses=A", std::nullopt, // a surrogate
         "it has \"seed=%ED%A0%80\", where a \"%\" starts no whole character." + form},
        {"#seed=%F4%90%80%80&presses=A", std::nullopt, // past U+10FFFF
         "it has \"seed=%F4%90%80%80\", where a \"%\" starts no whole character." + form},
        {"#seed=%C3A&presses=A", std::nullopt, // the rest of the character not escaped
         "it has \"seed=%C3A\", where a \"%\" starts no whole character." + form},
        {"#presses=A&seed=5&presses=%E0", std::nullopt,
         "it has \"presses=%E0\", where a \"%\" starts no whole character." + form},

        // The first fault is named: the shape, then the seed, the presses, the split.
        {"#seed=x&presses=a&split=1&junk", std::nullopt,
         "it has \"junk\", which is not seed, presses, split or pay." + form},
        {"#seed=x&presses=a&split=1", std::nullopt,
         "the seed \"x\" is not a whole number from 0 to 4294967295."},
        {"#seed=5&presses=a&split=1", std::nullopt,
         "\"a\" (press 1) is not a treasure type: presses are capital letters A to Z (did you "
         "mean \"A\"?)."},
    };
}

TEST(ReplayLink, ReadsEachRuleAndNamesTheFirstFault)
{
    for (const FragmentCase& row : fragmentCases()) {
        SCOPED_TRACE(row.fragment.substr(0, 60));
        const FragmentReading reading = ReadReplayFragment(row.fragment);
        EXPECT_EQ(reading.request, row.request);
        EXPECT_EQ(reading.error, row.fault.empty() ? "" : "This link rolls nothing: " + row.fault);
        EXPECT_EQ(reading.notice,
                  row.notice.empty() ? "" : "This link pays as rolled: " + row.notice);
    }
}

// What the exports write, the page reads back as it was asked.
TEST(ReplayLink, WrittenThenReadGivesTheRequestBack)
{
    EXPECT_EQ(ReplayFragment({42, "KM", 0, kAsRolled}), "#seed=42&presses=KM");
    EXPECT_EQ(ReplayFragment({4294967295, "Z", 12, kAsRolled}),
              "#seed=4294967295&presses=Z&split=12");
    EXPECT_EQ(ReplayLink("s/", 0, 'A', 3), "s/#seed=0&presses=A&split=3");
    EXPECT_EQ(ReplayLink("s/", 0, 'A', 0, PayIn{0b0110}), "s/#seed=0&presses=A&pay=silver,gold");
    const std::vector<ReplayRequest> requests = {
        {0, "A", 0, kAsRolled},
        {4294967295, "HQZ", 2, kFewestCoins},
        {123456789, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12, PayIn{0b0110}},
        {7, repeated("Q", kMaxLinkPresses), 5, PayIn{0b0001}},
        {8, "A", 0, PayIn{0b1000}},
    };
    for (const ReplayRequest& request : requests) {
        const std::string fragment = ReplayFragment(request);
        SCOPED_TRACE(fragment.substr(0, 60));
        const FragmentReading reading = ReadReplayFragment(fragment);
        EXPECT_EQ(reading.request, request);
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(reading.notice, "");
    }
}

} // namespace
} // namespace gildmere
