#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "exports/hoard_exports.h"
#include "exports/hoard_split.h"
#include "roll/treasure_roller.h"
#include "tests/support/small_hoard.h"

namespace gildmere {
namespace {

TEST(HoardExports, GoldFromCopper)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},        {5, "0.05"},         {10, "0.10"},  {100, "1"},
        {1010, "10.10"}, {123456, "1234.56"}, {-5, "-0.05"}, {500000, "5000"},
    };
    for (const auto& [copper, text] : cases)
        EXPECT_EQ(GoldText(copper), text) << copper;
}

TEST(HoardExports, WorthLineAddsCoinsGemsAndArt)
{
    RolledHoard rolled;
    rolled.hoard = {1, 10, 3, 2, 2, 1, "No"}; // 0.01 + 1 + 3 + 10 gold in coins
    rolled.gems = {{1, 1, 5}, {4, 2, 1000}};
    rolled.artObjects = {{12, 700}};
    EXPECT_EQ(WorthLine(WorthOf(rolled)),
              "Worth in gold: coins 14.01, gems 1005, art objects 700, total 1719.01");
}

// Tabs and line breaks become spaces; every other control character (C0,
// DEL, C1) goes; other characters, a no-break space among them, stay.
TEST(HoardExports, PlainName)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Dragon\thoard\r\nof old", "Dragon hoard  of old"},
        {std::string_view("a\0b\x1b[31mc\x7f", 10), "ab[31mc"},
        {"\xC2\x85next \xC2\x9F\xC2\xA0"
         "caf\xC3\xA9",
         "next \xC2\xA0"
         "caf\xC3\xA9"},
        {"", ""},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(PlainName(name), plain) << name;
}

TEST(HoardExports, ReplayLink)
{
    EXPECT_EQ(ReplayLink("https://example.org/g/", 4294967295u, 'Z'),
              "https://example.org/g/#seed=4294967295&presses=Z");
    EXPECT_EQ(ReplayLink("s/", 7, 'A', 12), "s/#seed=7&presses=A&split=12");
}

// Ten coins of any kind to the pound, in tenths where they do not divide:
// in the line the Markdown and the page show and in the JSON's number.
TEST(HoardExports, CoinWeight)
{
    const std::tuple<Hoard, std::string_view> cases[] = {
        {{0, 0, 0, 0, 0, 0, "No"}, "0"},
        {{3, 0, 0, 0, 0, 0, "No"}, "0.3"},
        {{1000, 2000, 500, 5, 9, 9, "No"}, "350.5"},
        {{0, 0, 0, 40, 0, 0, "No"}, "4"},
        {{65535, 65535, 65535, 65535, 0, 0, "No"}, "26214"},
    };
    for (const auto& [hoard, pounds] : cases) {
        EXPECT_EQ(CoinWeightLine(hoard),
                  "Coins weigh " + std::string(pounds) + " lb, at 10 coins to the pound");
        JsonLines json;
        RolledHoard rolled;
        rolled.hoard = hoard;
        json.append(HoardRecord{}, rolled, "s/");
        EXPECT_TRUE(json.text().ends_with(",\"coin_weight_lb\":" + std::string(pounds) + "}\n"))
            << json.text();
    }
}

// An export of no hoards is empty in every form; the CSV header comes once,
// with the first hoard, and text taken out is not written again.
TEST(HoardExport, HeaderWithTheFirstHoardAndNothingForNone)
{
    using Format = HoardExport::Format;
    for (const Format format : {Format::Markdown, Format::Csv, Format::JsonLines})
        EXPECT_EQ(HoardExport(format, "s/").text(), "") << static_cast<int>(format);

    RolledHoard rolled;
    rolled.hoard = {0, 0, 7, 0, 0, 0, "No"};
    HoardExport csv(Format::Csv, "s/");
    csv.add({1, 'M', 5, ""}, rolled);
    const std::string row = "coins,Gold,7,7,,s/#seed=5&presses=M,700,0.7\r\n";
    EXPECT_EQ(csv.text(), std::string(kCsvHeader) + "1,,M,5," + row);
    csv.clearText();
    csv.add({2, 'M', 6, ""}, rolled);
    EXPECT_EQ(csv.text(), "2,,M,6,coins,Gold,7,7,,s/#seed=6&presses=M,700,0.7\r\n");
}

// A field with a comma, a quote or a line break is quoted, its quotes
// doubled; one a spreadsheet would take for a formula starts with an
// apostrophe.
TEST(HoardExports, CsvFieldsQuotedAndNeverFormulas)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"the \"dragon\", at last", "\"the \"\"dragon\"\", at last\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"=1+1", "\"'=1+1\""},
        {"=HYPERLINK(\"http://evil.example/\",\"click\")",
         "\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"click\"\")\""},
        {"@SUM(1,2)", "\"'@SUM(1,2)\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"\t=1", "\"'\t=1\""},
        {"\r=1", "\"'\r=1\""},
        {"a=1+1", "a=1+1"},
        {" =1", " =1"},
    };
    for (const auto& [field, written] : cases) {
        std::string out;
        AppendCsvField(out, field);
        EXPECT_EQ(out, written) << field;
    }
}

// A row: the name without its control characters and made inert, figures
// unquoted, the worth in whole copper last.
TEST(HoardExports, CsvRowsOfAHostileName)
{
    HoardRecord record;
    record.number = 3;
    record.letter = 'S';
    record.seed = 9;
    record.name = std::string("=cmd\0|' /C calc'!A0\x1b\n", 21);
    RolledHoard rolled;
    rolled.hoard = {0, 5, 0, 0, 0, 0, "Yes: 1-8 Potions", true};
    std::string csv;
    AppendCsvRows(csv, record, rolled, "s/");
    EXPECT_EQ(csv,
              "3,\"'=cmd|' /C calc'!A0 \",S,9,coins,Silver,5,0.50,,s/#seed=9&presses=S,50,0.5\r\n"
              "3,\"'=cmd|' /C calc'!A0 \",S,9,magic items,Yes: 1-8 Potions,,,,"
              "s/#seed=9&presses=S,,\r\n");
    EXPECT_TRUE(kCsvHeader.ends_with(",link,copper,coin_weight_lb\r\n"));
}

// What a name becomes in a Markdown heading: one line of plain text, in
// CommonMark and in pandoc's Markdown.
TEST(HoardExports, MarkdownNamesAreEscaped)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Upper\nhall\r\nat last", "Upper hall  at last"},
        {"{onclick=\"alert(1)\"}", "\\{onclick\\=\\\"alert\\(1\\)\\\"\\}"},
        {"~~x~~ ^y^ $z$", "\\~\\~x\\~\\~ \\^y\\^ \\$z\\$"},
        {"*a* _b_ [c](d) <e> #f `g` |h| &i; \\",
         "\\*a\\* \\_b\\_ \\[c\\]\\(d\\) \\<e\\> \\#f \\`g\\` "
         "\\|h\\| \\&i\\; \\\\"},
        {std::string_view("a\0b\x7f\xc2\x85"
                          "c",
                          7),
         "abc"},
        {"Ødegård’s «vault» 🐉", "Ødegård’s «vault» 🐉"},
    };
    for (const auto& [name, heading] : cases) {
        HoardRecord record;
        record.number = 2;
        record.letter = 'A';
        record.name = name;
        RolledHoard rolled;
        rolled.hoard = {0, 0, 0, 0, 0, 0, "No"};
        std::string markdown;
        AppendMarkdown(markdown, record, rolled, "s/");
        EXPECT_TRUE(
            markdown.starts_with("## Hoard 2: type A, " + std::string(heading) + "\n\n- Gems: 0\n"))
            << markdown;
    }
}

using testing::SmallHoard;
const HoardRecord kSmallRecord{4, 'C', 21, ""};

constexpr std::string_view kSmallMarkdown =
    "## Hoard 4: type C\n"
    "\n"
    "- Copper: 7\n"
    "- Gold: 3\n"
    "- Gems: 1\n"
    "- Art objects: 1\n"
    "- Magic items: No\n"
    "\n"
    "### Gems, worth 10 gold\n"
    "\n"
    "- Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.\n"
    "\n"
    "### Art objects, worth 700 gold\n"
    "\n"
    "- Crown worth 700 gold.\n"
    "\n"
    "**Worth in gold: coins 3.07, gems 10, art objects 700, total 713.07**\n"
    "\n"
    "Coins weigh 1 lb, at 10 coins to the pound\n"
    "\n"
    "[Roll this hoard again](s/#seed=21&presses=C)\n"
    "\n";

// Coin kinds at 0 are left out, the counts of gems, art objects and magic
// items stay, and each gem or art line has the list's mark and not its own.
TEST(HoardExports, MarkdownOfASmallHoard)
{
    std::string markdown;
    AppendMarkdown(markdown, kSmallRecord, SmallHoard(), "s/");
    EXPECT_EQ(markdown, kSmallMarkdown);

    RolledHoard none;
    none.hoard = {0, 0, 0, 0, 0, 0, "No"};
    markdown.clear();
    AppendMarkdown(markdown, kSmallRecord, none, "s/");
    EXPECT_TRUE(markdown.starts_with("## Hoard 4: type C\n\n- Gems: 0\n- Art objects: 0\n"))
        << markdown;
}

// The small hoard among 2, worked out by hand: each share gets 3 copper and
// 1 gold (1.03 gold), 1 copper and 1 gold are left; the Crown goes to share
// 1, the Azurite to share 2, the poorer then.
TEST(HoardExport, SplitInEveryFormat)
{
    using Format = HoardExport::Format;
    // The replay link opens the page with the same split.
    const std::string link = ",s/#seed=21&presses=C&split=2,";
    const std::string row = "4,,C,21,";
    const std::string azurite =
        "\u00BB Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.";
    const std::string crown = "\u00BB Crown worth 700 gold.";
    std::string markdown(kSmallMarkdown);
    markdown.replace(markdown.find("presses=C"), 9, "presses=C&split=2");
    const std::pair<Format, std::string> cases[] = {
        {Format::Markdown,
         markdown +
             "### Split among 2\n"
             "\n"
             "- Coins for each share: 3 copper, 1 gold (0.4 lb)\n"
             "- Coins left over: 1 copper, 1 gold (0.2 lb)\n"
             "- Share 1, worth 701.03 gold:\n"
             "  - Crown worth 700 gold.\n"
             "- Share 2, worth 11.03 gold:\n"
             "  - Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.\n"
             "\n"},
        {Format::Csv,
         std::string(kCsvHeader) +                                 //
             row + "coins,Copper,7,0.07," + link + "7,0.7\r\n" +   //
             row + "coins,Gold,3,3," + link + "300,0.3\r\n" +      //
             row + "gem,Azurite,1,10,\"" + azurite + "\"" + link + //
             "1000,\r\n" +                                         //
             row + "art object,Crown,1,700," + crown + link + "70000,\r\n" + row +
             "share,Share 1,,1.03,\"Coins for each share: 3 copper, 1 gold (0.4 lb)\"" + link +
             "103,0.4\r\n" + //
             row + "share,Share 1,1,700," + crown + link + "70000,\r\n" + row +
             "share,Share 2,,1.03,\"Coins for each share: 3 copper, 1 gold (0.4 lb)\"" + link +
             "103,0.4\r\n" + //
             row + "share,Share 2,1,10,\"" + azurite + "\"" + link + "1000,\r\n" + row +
             "share,Left over,,1.01,\"Coins left over: 1 copper, 1 gold (0.2 lb)\"" + link +
             "101,0.2\r\n"},
        {Format::JsonLines,
         R"(,"link":"s/#seed=21&presses=C&split=2","hoard":4,"has_magic_items":false,)"
         R"("split":{"among":2,)"
         R"("coins_each":{"copper":3,"silver":0,"gold":1,"platinum":0},)"
         R"("coins_left":{"copper":1,"silver":0,"gold":1,"platinum":0},)"
         R"("shares":[{"share":1,"value":701.03,"lines":[")" +
             crown + R"("]},{"share":2,"value":11.03,"lines":[")" + azurite +
             "\"]}]},\"coin_weight_lb\":1}\n"},
    };
    for (const auto& [format, expected] : cases) {
        HoardExport split(format, "s/", 2);
        split.add(kSmallRecord, SmallHoard());
        if (format == Format::JsonLines)
            EXPECT_TRUE(split.text().ends_with(expected)) << split.text();
        else
            EXPECT_EQ(split.text(), expected);
    }
}

// Over rolled hoards of every type and every share count, the CSV's share
// rows hand the whole hoard out again: in copper and in the coins' weight,
// they add up to what the other rows do, and each share's to its worth.
TEST(HoardExport, CsvShareRowsAddUpToTheHoard)
{
    TreasureRoller roller(77);
    HoardCollector values;
    for (int shares = kMinShares; shares <= kMaxShares; ++shares) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            roller.Roll(letter, values);
            const HoardSplit split = SplitHoard(values.rolled, shares);
            std::string csv;
            AppendCsvRows(csv, {1, letter, 0, ""}, values.rolled, "s/", &split);
            std::int64_t hoardCopper = 0, sharedCopper = 0;
            // In tenths of a pound, so that the sums stay whole.
            std::int64_t hoardWeight = 0, sharedWeight = 0;
            std::vector<std::int64_t> perShare(split.shares.size());
            std::size_t start = 0;
            while (start < csv.size()) {
                const std::size_t end = csv.find("\r\n", start);
                const std::string_view row(csv.data() + start, end - start);
                start = end + 2;
                // The first five fields are never quoted here, nor the last.
                std::size_t at = 0;
                for (int field = 0; field < 4; ++field)
                    at = row.find(',', at) + 1;
                const std::string_view item = row.substr(at, row.find(',', at) - at);
                const std::size_t whatAt = at + item.size() + 1;
                const std::string_view what = row.substr(whatAt, row.find(',', whatAt) - whatAt);
                const std::size_t weightAt = row.rfind(',');
                const std::size_t copperAt = row.rfind(',', weightAt - 1);
                const std::string copper(row.substr(copperAt + 1, weightAt - copperAt - 1));
                const std::int64_t pieces = copper.empty() ? 0 : std::stoll(copper);
                const std::string pounds(row.substr(weightAt + 1));
                const std::int64_t tenths =
                    pounds.empty() ? 0 : std::llround(std::stod(pounds) * 10);
                if (item != "share") {
                    hoardCopper += pieces;
                    hoardWeight += tenths;
                    continue;
                }
                sharedCopper += pieces;
                sharedWeight += tenths;
                if (what.starts_with("Share "))
                    perShare.at(std::stoul(std::string(what.substr(6))) - 1) += pieces;
            }
            SCOPED_TRACE(std::string(1, letter) + " among " + std::to_string(shares));
            EXPECT_EQ(hoardCopper, WorthOf(values.rolled).totalCopper());
            EXPECT_EQ(sharedCopper, hoardCopper);
            EXPECT_EQ(hoardWeight, CoinCount(values.rolled.hoard));
            EXPECT_EQ(sharedWeight, hoardWeight);
            for (std::size_t i = 0; i < perShare.size(); ++i)
                EXPECT_EQ(perShare[i], split.shares[i].worthCopper) << "share " << i + 1;
        }
    }
}

// The last keys of each JSON line: the hoard's number as given, whether it
// has magic items as the roll decided, whatever the text says, and the
// coins' weight.
TEST(HoardExports, JsonEndsWithTheHoardAndWhetherItHasMagicItems)
{
    const std::tuple<std::uint64_t, Hoard, std::string_view> cases[] = {
        {1, {0, 0, 0, 0, 0, 0, "No", false}, R"(,"hoard":1,"has_magic_items":false)"},
        {2, {0, 0, 0, 0, 0, 0, "Yes: 1-8 Potions", true}, R"(,"hoard":2,"has_magic_items":true)"},
        {18446744073709551615u,
         {0, 0, 0, 0, 0, 0, "Yes", false},
         R"(,"hoard":18446744073709551615,"has_magic_items":false)"},
    };
    for (const auto& [number, hoard, end] : cases) {
        JsonLines json;
        RolledHoard rolled;
        rolled.hoard = hoard;
        json.append({number, 'B', 3, "x"}, rolled, "s/");
        EXPECT_TRUE(json.text().ends_with(R"("name":"x","link":"s/#seed=3&presses=B")" +
                                          std::string(end) + ",\"coin_weight_lb\":0}\n"))
            << json.text();
    }
}

// An evening in the Markdown: its title and date as plain text in a level-1
// heading, its hoards, and their worth added up in copper pieces; the CSV
// and the JSON Lines are the same as without evenings.
TEST(HoardExport, EveningsInTheMarkdownOnly)
{
    RolledHoard coins; // 29 copper: 0.29 gold
    coins.hoard = {29, 0, 0, 0, 0, 0, "No"};
    const auto write = [&](HoardExport::Format format, bool evenings) {
        HoardExport hoards(format, "s/");
        if (evenings)
            hoards.beginEvening("*Crypt* of [the] `Lich`", "2026-12-13", 1);
        hoards.add(kSmallRecord, SmallHoard());
        hoards.add({5, 'D', 22, ""}, coins);
        if (evenings) {
            hoards.beginEvening("", "2026-12-14", 2); // ends the first
            hoards.endEvening();
            hoards.beginEvening(" \n\t", ""); // given no number
        }
        hoards.add({6, 'D', 23, ""}, coins);
        if (evenings) {
            hoards.endEvening();
            hoards.endEvening(); // none is open
        }
        return std::string(hoards.text());
    };
    std::string coinsMarkdown;
    AppendMarkdown(coinsMarkdown, {5, 'D', 22, ""}, coins, "s/");
    std::string lastMarkdown;
    AppendMarkdown(lastMarkdown, {6, 'D', 23, ""}, coins, "s/");
    EXPECT_EQ(write(HoardExport::Format::Markdown, true),
              "# \\*Crypt\\* of \\[the\\] \\`Lich\\`, 2026\\-12\\-13\n\n" +
                  std::string(kSmallMarkdown) + coinsMarkdown +
                  "**Evening total: 713.36 gold in 2 hoards**\n\n"
                  "# Evening 2, 2026\\-12\\-14\n\n"
                  "**Evening total: 0 gold in 0 hoards**\n\n"
                  "# Evening, date not known\n\n" +
                  lastMarkdown + "**Evening total: 0.29 gold in 1 hoard**\n\n");
    for (const auto format : {HoardExport::Format::Csv, HoardExport::Format::JsonLines})
        EXPECT_EQ(write(format, true), write(format, false)) << static_cast<int>(format);
}

// One heading for the log and the exports: the title, or the evening's
// number where it has none, and the date, or that it is not known.
TEST(HoardExports, EveningHeading)
{
    struct Case {
        std::string_view title;
        std::string_view date;
        std::uint64_t number;
        std::string_view heading;
    };
    const Case cases[] = {
        {"The goblin warren", "2026-12-13", 3, "The goblin warren, 2026-12-13"},
        {"", "13 December 2026", 3, "Evening 3, 13 December 2026"},
        {"", "", 1, "Evening 1, date not known"},
        {"Ogre cave", "", 2, "Ogre cave, date not known"},
        {"", "2026-12-13", 0, "Evening, 2026-12-13"},
        {"", "", 0, "Evening, date not known"},
        {"", "", 12345, "Evening 12345, date not known"},
        // The spaces JavaScript's trim() takes, around a title or date only.
        {" \u00A0Ogre\u00A0cave\u2003 ", " 2026-12-13\uFEFF", 4, "Ogre\u00A0cave, 2026-12-13"},
        {"\u3000\t\n\u2028", " ", 5, "Evening 5, date not known"},
        // What PlainName keeps of a title, as the log keeps it.
        {"Dragon\as\tlair\x1b", "2026-12-13", 1, "Dragons lair, 2026-12-13"},
        {"\x7f\r", "2026-12-13", 6, "Evening 6, 2026-12-13"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(EveningHeading(row.title, row.date, row.number), row.heading) << row.title;
}

TEST(HoardExports, EveningTotalAddsInCopper)
{
    EveningTotal total;
    for (const std::int64_t copper : {10, 20, 49})
        total.add({copper, 0, 0});
    total.add({0, 102201, 0});
    EXPECT_EQ(EveningTotalLine(total), "Evening total: 102201.79 gold in 4 hoards");
    EXPECT_EQ(EveningTotalLine({}), "Evening total: 0 gold in 0 hoards");
}

// Worth in gold is a whole number only where it is whole gold.
TEST(HoardExports, JsonWorthIsWholeOnlyInWholeGold)
{
    const std::pair<Hoard, std::string_view> cases[] = {
        {{0, 5, 0, 0, 0, 0, "No"},
         R"("coin_value":0.5,"gem_value":0,"art_value":0,"total_value":0.5,)"},
        {{10, 0, 0, 0, 0, 0, "No"},
         R"("coin_value":0.1,"gem_value":0,"art_value":0,"total_value":0.1,)"},
        {{5, 0, 0, 0, 0, 0, "No"},
         R"("coin_value":0.05,"gem_value":0,"art_value":0,"total_value":0.05,)"},
        {{0, 10, 1, 2, 0, 0, "No"},
         R"("coin_value":12,"gem_value":0,"art_value":0,"total_value":12,)"},
        {{105, 0, 0, 0, 0, 0, "No"},
         R"("coin_value":1.05,"gem_value":0,"art_value":0,"total_value":1.05,)"},
    };
    for (const auto& [hoard, worth] : cases) {
        JsonLines json;
        RolledHoard rolled;
        rolled.hoard = hoard;
        json.append(HoardRecord{}, rolled, "s/");
        EXPECT_NE(json.text().find(worth), std::string_view::npos) << json.text();
    }
}

} // namespace
} // namespace gildmere
