#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/roll_command.h"
#include "cli/roll_reports.h"
#include "engine/treasure_type_table.h"
#include "roll/treasure_roller.h"
#include "tests/cli/roll_run.h"
#include "tests/support/broken_table.h"

namespace gildmere::cli {
namespace {

using nlohmann::json;
using testing::Args;
using testing::linesOf;
using testing::run;

// One error line: ends in a line break and holds no other.
void expectOneLine(const std::string& text)
{
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

const char* const kFirstRollOfAAsText = R"(Roll 1: type A
  Copper        1000
  Silver           0
  Gold          1000
  Platinum         0
  Gems            10
  Art objects      3
  Magic items  No
  Gems (2645 gold in all):
    » Rhodochrosite which is a light pink ornamental stone worth 50 gold.
    » Sardonyx which is a red and white banded semi-precious stone worth 100 gold.
    » Garnet which is a deep red to violet crystal precious stone worth 1000 gold.
    » Rhodochrosite which is a light pink ornamental stone worth 50 gold.
    » Garnet which is a deep red to violet crystal precious stone worth 250 gold.
    » Spinel which is a red, red-brown, green or deep blue precious stone worth 1000 gold.
    » Bloodstone which is a dark grey, red flecked semi-precious stone worth 35 gold.
    » Pearl which is a pure white, rose or black fancy stone worth 90 gold.
    » Jade which is a light to dark green or white fancy stone worth 50 gold.
    » Moss Agate which is a pink, yellow-white, gray-green moss-like marked ornamental stone worth 20 gold.
  Art objects (1970 gold in all):
    » Talisman worth 900 gold.
    » Crown worth 1000 gold.
    » Painting worth 70 gold.
  Worth in gold: coins 1010, gems 2645, art objects 1970, total 5625
)";

TEST(RollCommand, FirstRollOfAAsText)
{
    const auto result = run({"A"});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out, kFirstRollOfAAsText);
    EXPECT_EQ(result.err, "");
}

TEST(RollCommand, FirstRollOfAAsJson)
{
    const json expected = json::parse(R"({
        "type": "A", "copper": 1000, "silver": 0, "gold": 1000, "platinum": 0,
        "gem_count": 10, "art_count": 3, "magic_items": "No",
        "gems": [
            {"stone": "Rhodochrosite", "description": "light pink", "class": "ornamental", "value": 50,
             "line": "» Rhodochrosite which is a light pink ornamental stone worth 50 gold."},
            {"stone": "Sardonyx", "description": "red and white banded", "class": "semi-precious", "value": 100,
             "line": "» Sardonyx which is a red and white banded semi-precious stone worth 100 gold."},
            {"stone": "Garnet", "description": "deep red to violet crystal", "class": "precious", "value": 1000,
             "line": "» Garnet which is a deep red to violet crystal precious stone worth 1000 gold."},
            {"stone": "Rhodochrosite", "description": "light pink", "class": "ornamental", "value": 50,
             "line": "» Rhodochrosite which is a light pink ornamental stone worth 50 gold."},
            {"stone": "Garnet", "description": "deep red to violet crystal", "class": "precious", "value": 250,
             "line": "» Garnet which is a deep red to violet crystal precious stone worth 250 gold."},
            {"stone": "Spinel", "description": "red, red-brown, green or deep blue", "class": "precious", "value": 1000,
             "line": "» Spinel which is a red, red-brown, green or deep blue precious stone worth 1000 gold."},
            {"stone": "Bloodstone", "description": "dark grey, red flecked", "class": "semi-precious", "value": 35,
             "line": "» Bloodstone which is a dark grey, red flecked semi-precious stone worth 35 gold."},
            {"stone": "Pearl", "description": "pure white, rose or black", "class": "fancy", "value": 90,
             "line": "» Pearl which is a pure white, rose or black fancy stone worth 90 gold."},
            {"stone": "Jade", "description": "light to dark green or white", "class": "fancy", "value": 50,
             "line": "» Jade which is a light to dark green or white fancy stone worth 50 gold."},
            {"stone": "Moss Agate", "description": "pink, yellow-white, gray-green moss-like marked", "class": "ornamental", "value": 20,
             "line": "» Moss Agate which is a pink, yellow-white, gray-green moss-like marked ornamental stone worth 20 gold."}
        ],
        "art_objects": [
            {"kind": "Talisman", "value": 900, "line": "» Talisman worth 900 gold."},
            {"kind": "Crown", "value": 1000, "line": "» Crown worth 1000 gold."},
            {"kind": "Painting", "value": 70, "line": "» Painting worth 70 gold."}
        ],
        "coin_value": 1010, "gem_value": 2645, "art_value": 1970, "total_value": 5625,
        "seed": 0, "link": "https://gildmere.github.io/gildmere/#seed=0&presses=A",
        "hoard": 1, "has_magic_items": false, "coin_weight_lb": 200
    })");

    const auto result = run({"--json", "A"});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(linesOf(result.out).size(), 1u);
    EXPECT_EQ(json::parse(result.out), expected);
    // The keys of the hoard in their order, the added ones after the rest.
    std::size_t at = 0;
    for (const char* key :
         {"type", "copper", "silver", "gold", "platinum", "gem_count", "art_count", "magic_items",
          "gems", "art_objects", "coin_value", "gem_value", "art_value", "total_value", "seed",
          "link", "hoard", "has_magic_items", "coin_weight_lb"}) {
        std::string quoted = "\"";
        quoted.append(key).append("\":");
        const auto found = result.out.find(quoted, at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
        at = found;
    }
    // "»" stays UTF-8 rather than an escape.
    EXPECT_NE(result.out.find("\"line\":\"\xC2\xBB Rhodochrosite"), std::string::npos);
    EXPECT_EQ(result.out.find("\\u"), std::string::npos);
}

// Every gem and art object of the JSON shows the text output's line for it,
// and its other members are the parts of that line, over hundreds of hoards
// of every type.
TEST(RollCommand, JsonShowsTheLinesOfTheTextInEveryHoard)
{
    const Args rolls = {"--seed", "2718", "--count", "40", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    Args jsonArgs = rolls;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    const auto text = run(rolls);
    const auto lines = run(jsonArgs);
    ASSERT_EQ(text.status, kExitOk) << text.err;
    ASSERT_EQ(lines.status, kExitOk) << lines.err;

    std::vector<std::string> textLines;
    for (const std::string& line : linesOf(text.out))
        if (line.starts_with("    \u00BB "))
            textLines.push_back(line.substr(4));

    std::vector<std::string> jsonLines;
    std::size_t hoards = 0;
    for (const std::string& line : linesOf(lines.out)) {
        const json roll = json::parse(line);
        ++hoards;
        for (const json& gem : roll["gems"]) {
            const auto shown = gem["line"].get<std::string>();
            EXPECT_EQ(shown, "\u00BB " + gem["stone"].get<std::string>() + " which is a " +
                                 gem["description"].get<std::string>() + " " +
                                 gem["class"].get<std::string>() + " stone worth " +
                                 std::to_string(gem["value"].get<int>()) + " gold.");
            jsonLines.push_back(shown);
        }
        for (const json& art : roll["art_objects"]) {
            const auto shown = art["line"].get<std::string>();
            EXPECT_EQ(shown, "\u00BB " + art["kind"].get<std::string>() + " worth " +
                                 std::to_string(art["value"].get<int>()) + " gold.");
            jsonLines.push_back(shown);
        }
    }
    EXPECT_EQ(hoards, 40u * 26u);
    EXPECT_GT(textLines.size(), 2000u);
    EXPECT_EQ(jsonLines, textLines);
}

// Over thousands of hoards of every type, one after another: each total
// above a list is the sum of the values in the lines under it, each list has
// as many lines as its count, and a hoard with none shows no list.
TEST(RollCommand, TextTotalsAddUpTheLinesUnderThemInEveryHoard)
{
    const auto result = run({"--seed", "31337", "--count", "200", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    ASSERT_EQ(result.status, kExitOk) << result.err;

    struct List {
        std::string header; // "Gems" or "Art objects"
        long long count = -1, total = -1, sum = 0, lines = 0;
    };
    struct Hoard {
        std::string title;
        std::map<std::string, List> lists;
    };
    std::vector<Hoard> hoards;
    List* current = nullptr;
    for (const std::string& line : linesOf(result.out)) {
        if (line.starts_with("Roll ")) {
            hoards.push_back({line, {{"Gems", {"Gems"}}, {"Art objects", {"Art objects"}}}});
            current = nullptr;
            continue;
        }
        ASSERT_FALSE(hoards.empty()) << line;
        Hoard& hoard = hoards.back();
        long long number = 0;
        if (line.starts_with("    \u00BB ")) {
            ASSERT_NE(current, nullptr) << hoard.title << ": a line under no list: " << line;
            const auto worth = line.rfind(" worth ");
            ASSERT_NE(worth, std::string::npos) << line;
            ASSERT_TRUE(line.ends_with(" gold.")) << line;
            current->sum += std::stoll(line.substr(worth + 7));
            ++current->lines;
        } else if (const auto open = line.find(" ("); open != std::string::npos) {
            const std::string name = line.substr(2, open - 2);
            ASSERT_TRUE(hoard.lists.contains(name)) << line;
            ASSERT_EQ(std::sscanf(line.c_str() + open, " (%lld gold in all):", &number), 1) << line;
            current = &hoard.lists[name];
            current->total = number;
        } else {
            for (auto& [name, list] : hoard.lists)
                if (line.starts_with("  " + name + " ") &&
                    std::sscanf(line.c_str() + 2 + name.size(), "%lld", &number) == 1)
                    list.count = number;
        }
    }

    ASSERT_EQ(hoards.size(), 200u * 26u);
    long long listsShown = 0;
    for (const Hoard& hoard : hoards) {
        SCOPED_TRACE(hoard.title);
        for (const auto& [name, list] : hoard.lists) {
            SCOPED_TRACE(name);
            ASSERT_GE(list.count, 0) << "no count line";
            EXPECT_EQ(list.lines, list.count);
            if (list.count == 0) {
                EXPECT_EQ(list.total, -1) << "a total above an empty list";
                continue;
            }
            ++listsShown;
            ASSERT_EQ(list.total, list.sum);
        }
    }
    EXPECT_GT(listsShown, 2000);
}

// Letters, separate arguments and --count all make one sequence of presses
// on one random source; a seed only moves where it starts.
TEST(RollCommand, CountAndSeedRollOneSequence)
{
    struct Case {
        Args left;
        Args right;
        bool same;
    };
    const Case cases[] = {
        {{"AA"}, {"A", "--count", "2"}, true},
        {{"AZ", "H"}, {"A", "Z", "H"}, true},
        {{"AZAZAZ"}, {"--count", "3", "AZ"}, true},
        {{"--json", "AH"}, {"--json", "--count=1", "A", "H"}, true},
        {{"A"}, {"--seed", "0", "A"}, true},
        {{"--seed", "7", "H"}, {"--seed", "7", "H"}, true},
        {{"--seed", "7", "H"}, {"H"}, false},
        {{"--seed", "7", "H"}, {"--seed", "8", "H"}, false},
        {{"--seed", "4294967295", "H"}, {"H"}, false},
        {{"AA"}, {"A"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.left) + " vs " + ::testing::PrintToString(c.right));
        const auto left = run(c.left);
        const auto right = run(c.right);
        ASSERT_EQ(left.status, kExitOk) << left.err;
        ASSERT_EQ(right.status, kExitOk) << right.err;
        EXPECT_EQ(left.out == right.out, c.same);
    }

    // The second roll goes on from the first: numbered on, and not a repeat.
    const auto lines = linesOf(run({"--count", "2", "A"}).out);
    const auto second = std::find(lines.begin(), lines.end(), "Roll 2: type A");
    ASSERT_NE(second, lines.end());
    EXPECT_EQ(*(second - 1), "");
    EXPECT_NE(std::vector<std::string>(second + 1, lines.end()),
              std::vector<std::string>(lines.begin() + 1, second - 1));

    const auto jsonLines = linesOf(run({"--json", "--count", "3", "AZ"}).out);
    ASSERT_EQ(jsonLines.size(), 6u);
    // Each hoard carries its number in the whole run, across the repeats.
    for (std::size_t i = 0; i < jsonLines.size(); ++i) {
        EXPECT_EQ(json::parse(jsonLines[i])["type"], i % 2 ? "Z" : "A");
        EXPECT_EQ(json::parse(jsonLines[i])["hoard"], i + 1);
    }
}

// The summary's figures, recomputed from the JSON of the same rolls: over
// types whose counts can be 0, and over types whose counts never are, where a
// least value that starts at 0 would show.
void expectStatsAgreeWithRolls(const Args& rolls, int expectedHoards, const std::string& header)
{
    Args jsonArgs = rolls;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    Args statsArgs = rolls;
    statsArgs.insert(statsArgs.begin(), "--stats");

    struct Figure {
        double sum = 0, min = 1e18, max = -1e18;
        void add(double v)
        {
            sum += v;
            min = std::min(min, v);
            max = std::max(max, v);
        }
    };
    std::map<std::string, Figure> counts, values;
    const char* const countKeys[][2] = {{"Copper", "copper"},  {"Silver", "silver"},
                                        {"Gold", "gold"},      {"Platinum", "platinum"},
                                        {"Gems", "gem_count"}, {"Art objects", "art_count"}};
    int hoards = 0, withMagic = 0;
    for (const auto& line : linesOf(run(jsonArgs).out)) {
        const json roll = json::parse(line);
        ++hoards;
        for (const auto& [label, key] : countKeys)
            counts[label].add(roll[key].get<double>());
        if (roll["magic_items"] != "No")
            ++withMagic;
        EXPECT_EQ(roll["has_magic_items"], roll["magic_items"] != "No") << line;
        double gems = 0, art = 0;
        for (const auto& gem : roll["gems"])
            gems += gem["value"].get<double>();
        for (const auto& object : roll["art_objects"])
            art += object["value"].get<double>();
        const double coins = roll["copper"].get<double>() / 100 +
                             roll["silver"].get<double>() / 10 + roll["gold"].get<double>() +
                             roll["platinum"].get<double>() * 5;
        values["Coins"].add(coins);
        values["Gems"].add(gems);
        values["Art objects"].add(art);
        values["Whole hoard"].add(coins + gems + art);
    }
    ASSERT_EQ(hoards, expectedHoards);

    const auto stats = run(statsArgs);
    ASSERT_EQ(stats.status, kExitOk) << stats.err;
    const auto lines = linesOf(stats.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], header);

    // Reads "LABEL  mean  min  max" rows of the section under `title`.
    auto section = [&](const std::string& title) {
        std::map<std::string, std::vector<double>> rows;
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.starts_with(title); });
        EXPECT_NE(at, lines.end()) << title;
        for (++at; at != lines.end() && !at->empty(); ++at) {
            const auto numbersAt = at->find_first_of("0123456789");
            std::istringstream numbers(at->substr(numbersAt));
            std::vector<double> row;
            for (double v; numbers >> v;)
                row.push_back(v);
            std::string label = at->substr(0, numbersAt);
            label.erase(label.find_last_not_of(' ') + 1);
            rows[label] = row;
        }
        return rows;
    };
    constexpr double kShown = 0.0051; // two decimals, a half rounding either way
    auto expectRow = [&](const std::vector<double>& row, const Figure& figure, int n) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_NEAR(row[0], figure.sum / n, kShown);
        EXPECT_NEAR(row[1], figure.min, kShown);
        EXPECT_NEAR(row[2], figure.max, kShown);
    };

    const auto perHoard = section("Per hoard");
    for (const auto& [label, key] : countKeys) {
        SCOPED_TRACE(label);
        expectRow(perHoard.at(label), counts[label], hoards);
    }
    const auto magic = perHoard.at("Magic items");
    ASSERT_FALSE(magic.empty());
    EXPECT_NEAR(magic[0], 100.0 * withMagic / hoards, kShown);

    const auto inGold = section("Value in gold");
    ASSERT_EQ(inGold.size(), values.size());
    for (const auto& [label, figure] : values) {
        SCOPED_TRACE(label);
        expectRow(inGold.at(label), figure, hoards);
    }
    EXPECT_NE(stats.out.find("1 platinum as 5 gold, 10 silver as 1 gold and 100 copper as 1 gold"),
              std::string::npos);
}

TEST(RollCommand, StatsAgreeWithTheRollsThemselves)
{
    {
        SCOPED_TRACE("AHZ");
        expectStatsAgreeWithRolls({"--seed", "12345", "--count", "40", "AHZ"}, 120,
                                  "Summary of 120 rolls: types AHZ, 40 times, seed 12345");
    }
    {
        SCOPED_TRACE("J"); // copper every time, at least 3
        expectStatsAgreeWithRolls({"--count", "200", "J"}, 200,
                                  "Summary of 200 rolls: type J, 200 times, seed 0");
    }
    {
        SCOPED_TRACE("W"); // gold and platinum every time
        expectStatsAgreeWithRolls({"--seed", "7", "--count", "100", "W"}, 100,
                                  "Summary of 100 rolls: type W, 100 times, seed 7");
    }
}

// --split shares the hoard out in every output but the summary: the first
// hoard of A among three, whose first share (worked out by hand) gets a
// third of the coins, 333 copper and 333 gold, the Garnet of 1000 gold and
// the Talisman of 900: 2236.33 gold.
TEST(RollCommand, SplitGoesWithEveryOutputButStats)
{
    struct Case {
        Args mode;
        std::string share; // the first share as the output writes it
    };
    const Case cases[] = {
        {{},
         "    Share 1, worth 2236.33 gold:\n"
         "      \u00BB Garnet which is a deep red to violet crystal precious stone worth "
         "1000 gold.\n"
         "      \u00BB Talisman worth 900 gold.\n"},
        {{"--trace"}, "    Share 1, worth 2236.33 gold:\n"},
        {{"--markdown"},
         "- Share 1, worth 2236.33 gold:\n"
         "  - Garnet which is a deep red to violet crystal precious stone worth "
         "1000 gold.\n"
         "  - Talisman worth 900 gold.\n"},
        {{"--csv"},
         "1,,A,0,share,Share 1,,336.33,\"Coins for each share: 333 copper, 333 "
         "gold (66.6 lb)\",https://gildmere.github.io/gildmere/#seed=0&presses=A&split=3,33633,"
         "66.6\r\n"
         "1,,A,0,share,Share 1,1,1000,\u00BB Garnet which is a deep red to violet "
         "crystal precious stone worth 1000 gold.,"},
        {{"--json"},
         "{\"share\":1,\"value\":2236.33,\"lines\":[\"\u00BB Garnet which is a deep "
         "red to violet crystal precious stone worth 1000 gold.\",\"\u00BB Talisman "
         "worth 900 gold.\"]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        Args args = c.mode;
        args.emplace_back("A");
        const auto whole = run(args);
        args.insert(args.begin(), {"--split", "3"});
        const auto split = run(args);
        ASSERT_EQ(split.status, kExitOk) << split.err;
        EXPECT_NE(split.out.find(c.share), std::string::npos) << split.out;
        EXPECT_EQ(whole.out.find("Share 1"), std::string::npos) << whole.out;
    }
}

// Paid in the fewest coins, the first hoard of A (1000 copper and 1000 gold)
// is 202 platinum, and each of three shares 33666 copper of it; every output
// shows it, and the link carries the choice.
TEST(RollCommand, PayInGoesWithEveryOutput)
{
    const std::string link =
        "https://gildmere.github.io/gildmere/#seed=0&presses=A&split=3&pay=fewest";
    struct Case {
        Args mode;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{},
         {"  Paid in the fewest coins: 202 platinum (20.2 lb)\n  Split among 3:\n",
          "    Coins for each share: 6 copper, 6 silver, 1 gold, 67 platinum (8 lb)\n"
          "    Coins left over: 2 copper (0.2 lb)\n"}},
        {{"--trace"}, {"  Paid in the fewest coins: 202 platinum (20.2 lb)\n"}},
        {{"--markdown"},
         {"\n\nPaid in the fewest coins: 202 platinum (20.2 lb)\n\n",
          "- Coins for each share: 6 copper, 6 silver, 1 gold, 67 platinum (8 lb)\n", link}},
        {{"--csv"},
         {"1,,A,0,paid,Platinum,202,1010,Paid in the fewest coins: 202 platinum (20.2 lb)," + link +
              ",101000,20.2\r\n",
          "1,,A,0,share,Share 1,,336.66,\"Coins for each share: 6 copper, 6 silver, 1 gold, 67 "
          "platinum (8 lb)\","}},
        {{"--json"},
         {"\"coins_each\":{\"copper\":6,\"silver\":6,\"gold\":1,\"platinum\":67},"
          "\"coins_left\":{\"copper\":2,\"silver\":0,\"gold\":0,\"platinum\":0}",
          "\"paid\":{\"in\":\"fewest\",\"copper\":0,\"silver\":0,\"gold\":0,\"platinum\":202,"
          "\"coin_weight_lb\":20.2},\"coin_weight_lb\":200}\n",
          link}},
        {{"--html"},
         {"<p>Paid in the fewest coins: 202 platinum (20.2 lb)</p>", "&amp;pay=fewest\""}},
        {{"--foundry"}, {"<p>Paid in the fewest coins: 202 platinum (20.2 lb)</p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        Args args = c.mode;
        args.insert(args.end(), {"--split", "3", "A"});
        const auto rolled = run(args);
        args.insert(args.begin(), {"--pay-in", "fewest"});
        const auto paid = run(args);
        ASSERT_EQ(paid.status, kExitOk) << paid.err;
        for (const std::string& shown : c.shown)
            EXPECT_NE(paid.out.find(shown), std::string::npos) << shown << "\nin\n" << paid.out;
        EXPECT_EQ(rolled.out.find("Paid in"), std::string::npos) << rolled.out;
        EXPECT_EQ(rolled.out.find("pay="), std::string::npos) << rolled.out;
    }

    const auto stats = run({"--stats", "--pay-in", "gold", "A"});
    ASSERT_EQ(stats.status, kExitOk) << stats.err;
    EXPECT_NE(stats.out.find("Paid gold         1010.00       1010       1010\n"),
              std::string::npos)
        << stats.out;
    EXPECT_NE(stats.out.find("Paid in lb         101.00        101        101\n"),
              std::string::npos)
        << stats.out;
    EXPECT_EQ(run({"--stats", "A"}).out.find("Paid"), std::string::npos);
}

TEST(RollCommand, TraceShowsEveryDrawOfTheFirstRollOfA)
{
    const auto trace = run({"--trace", "A"});
    ASSERT_EQ(trace.status, kExitOk) << trace.err;
    const auto lines = linesOf(trace.out);
    const std::vector<std::string> draws = {
        "Roll 1: type A",
        "  Draws:",
        "    Copper       d100 =   1, needs 25 or less: yes; 1d3 [1] x 1000 = 1000",
        "    Silver       d100 =  86, needs 30 or less: no",
        "    Gold         d100 =  20, needs 40 or less: yes; 1d6 [1] x 1000 = 1000",
        "    Platinum     d100 =  67, needs 35 or less: no",
        "    Gems         d100 =  32, needs 60 or less: yes; 1d4 [1] x 10 = 10",
        "    Art objects  d100 =  37, needs 50 or less: yes; 2d6 [2+1] = 3",
        "    Magic items  d100 =  47, needs 30 or less: no",
        "    Gem 1        class d100 = 7: ornamental, stone d12 = 10: Rhodochrosite, "
        "variation d6 = 1, raise d6 = 2, cut d4 = 4: next class up, worth 50",
    };
    ASSERT_GE(lines.size(), draws.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + draws.size()), draws);

    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // A stone draw of 0 counts as the first stone.
    EXPECT_TRUE(
        has("    Gem 7        class d100 = 50: semi-precious, stone d13 = 0 (counts as 1): "
            "Bloodstone, variation d6 = 4, raise d6 = 1, cut d4 = 3: cut by 30%, worth 35"));
    EXPECT_TRUE(
        has("    Art 2        band d100 = 57: 2d6 [6+4] x 100 = 1000, kind d35 = 12: Crown"));
    EXPECT_TRUE(has("    Art 3        band d100 = 1: 1d10 [7] x 10 = 70, kind d35 = 35: Painting"));

    // Then the hoard, as the plain output shows it.
    const std::string plain = kFirstRollOfAAsText;
    const std::string hoard = plain.substr(plain.find('\n') + 1);
    EXPECT_TRUE(trace.out.ends_with("kind d35 = 35: Painting\n" + hoard)) << trace.out;

    // Untested portions still take their draw.
    const auto noChance = linesOf(run({"--trace", "S"}).out);
    EXPECT_NE(noChance.at(2).find("Copper       d100 = "), std::string::npos);
    EXPECT_NE(noChance.at(2).find(", no chance: no"), std::string::npos);
    EXPECT_NE(noChance.at(8).find("Magic items  d100 = "), std::string::npos);
    EXPECT_NE(noChance.at(8).find(", always: yes"), std::string::npos);
}

TEST(RollCommand, BadInputIsOneLineAndExitTwo)
{
    struct Case {
        Args args;
        std::string named; // what the error line must name
    };
    const Case cases[] = {
        {{}, "no treasure types"},
        {{"--json"}, "no treasure types"},
        {{""}, "empty treasure-type argument ''"},
        {{"a"}, "'a' in 'a' is not a treasure type"},
        {{"AbZ"}, "'b' in 'AbZ'"},
        {{"A1"}, "'1' in 'A1'"},
        {{"A", "/Z"}, "'/' in '/Z'"},
        {{"\xC3\x84"}, "'\\xC3' in '\\xC3\\x84'"},
        {{"A\x7F"}, "'\\x7F' in 'A\\x7F'"},
        {{"--seed", "x", "A"}, "--seed 'x' is not a number"},
        {{"--seed", "-1", "A"}, "--seed '-1' is out of range"},
        {{"--seed", "4294967296", "A"}, "--seed '4294967296' is out of range"},
        {{"--seed", "99999999999999999999999", "A"}, "'99999999999999999999999' is out of range"},
        {{"--seed", " 1", "A"}, "--seed ' 1' is not a number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "1", "--seed", "2", "A"}, "--seed is given more than once"},
        {{"--seed", "rand", "A"},
         "--seed 'rand' is not a number; expected a whole number from 0 to 4294967295 or "
         "'random'"},
        {{"--seed", "Random", "A"}, "--seed 'Random' is not a number"},
        // Only the exact word is the random seed.
        {{"--seed", "randomly", "A"}, "--seed 'randomly' is not a number"},
        {{"--seed=random5", "A"}, "--seed 'random5' is not a number"},
        {{"--seed", "random", "--seed", "random", "A"}, "--seed is given more than once"},
        {{"--by-type", "A"}, "--by-type goes only with --stats"},
        {{"--json", "--by-type", "A"}, "--by-type goes only with --stats"},
        {{"--stats", "--by-type"}, "no treasure types"},
        {{"--by-type=1", "--stats", "A"}, "--by-type takes no value"},
        {{"--types", "A"}, "--types takes no treasure types; it lists them all"},
        {{"--types", "--", "A"}, "--types takes no treasure types"},
        {{"--types", "--seed", "3"}, "--types cannot be used with --seed"},
        {{"--seed", "random", "--types"}, "--types cannot be used with --seed"},
        {{"--types", "--count", "2"}, "--types cannot be used with --count"},
        {{"--types", "--csv"}, "--types cannot be used with --csv"},
        {{"--stats", "--by-type", "--types"}, "--types cannot be used with --stats"},
        {{"--types", "--by-type"},
         "--types cannot be used with --by-type; it takes no other option"},
        {{"--types=yes"}, "--types takes no value"},
        {{"--stats", "--split", "2", "A"}, "--split cannot be used with --stats"},
        {{"--count", "0", "A"}, "--count '0' is out of range"},
        {{"--count", "1000000001", "A"}, "--count '1000000001' is out of range"},
        {{"--count", "1e3", "A"}, "--count '1e3' is not a number"},
        {{"--count", "+5", "A"}, "--count '+5'"},
        {{"--count", "A"}, "--count 'A' is not a number"},
        {{"--foo", "A"}, "unknown option '--foo'"},
        {{"A", "-x"}, "unknown option '-x'"},
        {{"--s\xC3\xAB"
          "ed",
          "1", "A"},
         "unknown option '--s\\xC3\\xABed'"},
        {{"--json", "--stats", "A"}, "--json and --stats cannot be used together"},
        {{"--trace", "--stats", "A"}, "--stats and --trace cannot be used together"},
        {{"--json=1", "A"}, "--json takes no value"},
        {{"A", "--split"}, "--split needs a value: a whole number from 2 to 12"},
        {{"--pay-in", "electrum", "A"},
         "--pay-in: 'electrum' is not a coin kind; give fewest, or coin kinds joined by commas: "
         "copper, silver, gold, platinum"},
        {{"--pay-in", "Gold", "A"}, "'Gold' is not a coin kind"},
        {{"--pay-in", "", "A"}, "--pay-in: it names no coins"},
        {{"--pay-in", ",", "A"}, "--pay-in: a comma stands where a coin kind belongs"},
        {{"--pay-in", "gold,", "A"}, "a comma stands where a coin kind belongs"},
        {{"--pay-in", "gold,silver,gold", "A"}, "--pay-in: gold is named twice"},
        {{"--pay-in", "fewest,gold", "A"}, "--pay-in: fewest stands alone"},
        {{"--pay-in", "gold,fewest", "A"}, "--pay-in: fewest stands alone"},
        {{"--pay-in", "fewest,fewest", "A"}, "--pay-in: fewest stands alone"},
        {{"--pay-in", "gold\x1B[2J", "A"}, "'gold\\x1B[2J' is not a coin kind"},
        {{"--pay-in", std::string(900, 'x'), "A"}, "is not a coin kind"},
        {{"A", "--pay-in"}, "--pay-in needs a value"},
        {{"--pay-in", "gold", "--pay-in", "silver", "A"}, "--pay-in is given more than once"},
        {{"--types", "--pay-in", "gold"}, "--types cannot be used with --pay-in"},
        {{"--markdown=yes", "A"}, "gildmere-roll: --markdown takes no value"},
        {{"--csv=1", "A"}, "gildmere-roll: --csv takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"--help=no", "A"}, "--help takes no value"},
        {{std::string(1001, 'A')}, "argument 1 is too long (1001 characters, at most 1000)"},
        {{"A", "--seed", std::string(5000, '9')}, "argument 3 is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto result = run(c.args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.out, "");
        expectOneLine(result.err);
        EXPECT_TRUE(result.err.starts_with("gildmere-roll: ")) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_LE(result.err.size(), 220u) << "a long value is cut in the message";
    }
    // The lower-case slip gets its remedy.
    EXPECT_NE(run({"abz"}).err.find("(did you mean 'A'?)"), std::string::npos);
}

TEST(RollCommand, HelpAndVersion)
{
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"A", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto help = run(args);
        EXPECT_EQ(help.status, kExitOk);
        EXPECT_EQ(help.err, "");
        EXPECT_NE(help.out.find("Usage: gildmere-roll [OPTIONS] TYPES..."), std::string::npos);
        for (const char* option : {"--seed N", "--count N", "--json", "--stats", "--trace"})
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const auto version = run({"--version"});
    EXPECT_EQ(version.status, kExitOk);
    EXPECT_EQ(version.out, "gildmere-roll " GILDMERE_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// With the real tables no roll fails; a broken table shows that a failure
// is one line and exit 1, with the rolls before it already printed.
TEST(RollCommand, FailedRollIsOneLineAndExitOne)
{
    // "B" fails after its two gems.
    const TreasureTypeRows broken = testing::BrokenTreasureTypeTable();

    const auto lines = run({"--json", "AB"}, broken);
    EXPECT_EQ(lines.status, kExitFailed);
    EXPECT_EQ(lines.err, "gildmere-roll: roll 2 (type B) failed: Range check error.\n");
    ASSERT_EQ(linesOf(lines.out).size(), 1u);
    EXPECT_EQ(json::parse(lines.out)["type"], "A");

    // The trace shows the draws up to the failure, each on a line of its own:
    // the seven tests and the two gems.
    const auto trace = run({"--trace", "B"}, broken);
    EXPECT_EQ(trace.status, kExitFailed);
    expectOneLine(trace.err);
    const auto traced = linesOf(trace.out);
    ASSERT_FALSE(traced.empty());
    EXPECT_TRUE(traced.back().starts_with("    Gem 2        class d100 = ")) << trace.out;
    EXPECT_TRUE(trace.out.ends_with("\n"));

    for (const Args& args :
         {Args{"B"}, Args{"--stats", "B"}, Args{"--markdown", "B"}, Args{"--csv", "B"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto result = run(args, broken);
        EXPECT_EQ(result.status, kExitFailed);
        EXPECT_EQ(result.out, "");
        expectOneLine(result.err);
    }

    std::ostringstream closed;
    closed.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(runRoll(Args{"A"}, closed, err), kExitFailed);
    EXPECT_EQ(err.str(), "gildmere-roll: cannot write the output\n");
}

} // namespace
} // namespace gildmere::cli
