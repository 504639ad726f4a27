#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "exports/foundry_journal.h"
#include "exports/hoard_exports.h"
#include "exports/hoard_html.h"
#include "exports/hoard_split.h"
#include "roll/treasure_roller.h"
#include "tests/support/small_hoard.h"

namespace gildmere {
namespace {

using testing::SmallHoard;
const HoardRecord kSmallRecord{4, 'C', 21, "Chieftain's <chest>"};

constexpr std::string_view kSmallHtml =
    "<h2>Hoard 4: type C, Chieftain&#39;s &lt;chest&gt;</h2>\n"
    "<table><tbody>\n"
    "<tr><th>Coins</th><th>Count</th><th>Worth in gold</th></tr>\n"
    "<tr><td>Copper</td><td>7</td><td>0.07</td></tr>\n"
    "<tr><td>Gold</td><td>3</td><td>3</td></tr>\n"
    "</tbody></table>\n"
    "<ul>\n"
    "<li>Gems: 1</li>\n"
    "<li>Art objects: 1</li>\n"
    "<li>Magic items: No</li>\n"
    "</ul>\n"
    "<h3>Gems, worth 10 gold</h3>\n"
    "<ul>\n"
    "<li>Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.</li>\n"
    "</ul>\n"
    "<h3>Art objects, worth 700 gold</h3>\n"
    "<ul>\n"
    "<li>Crown worth 700 gold.</li>\n"
    "</ul>\n"
    "<p><strong>Worth in gold: coins 3.07, gems 10, art objects 700, total 713.07</strong></p>\n"
    "<p>Coins weigh 1 lb, at 10 coins to the pound</p>\n"
    "<p><a href=\"s/?a=1&amp;b=2#seed=21&amp;presses=C&amp;split=2\">Roll this hoard "
    "again</a></p>\n"
    "<h3>Split among 2</h3>\n"
    "<ul>\n"
    "<li>Coins for each share: 3 copper, 1 gold (0.4 lb)</li>\n"
    "<li>Coins left over: 1 copper, 1 gold (0.2 lb)</li>\n"
    "</ul>\n"
    "<table><tbody>\n"
    "<tr><th>Share</th><th>Worth in gold</th><th>Gems and art objects</th></tr>\n"
    "<tr><td>Share 1</td><td>701.03</td><td>\n"
    "<ul>\n"
    "<li>Crown worth 700 gold.</li>\n"
    "</ul>\n"
    "</td></tr>\n"
    "<tr><td>Share 2</td><td>11.03</td><td>\n"
    "<ul>\n"
    "<li>Azurite which is a opaque, mottled deep blue ornamental stone worth 10 gold.</li>\n"
    "</ul>\n"
    "</td></tr>\n"
    "</tbody></table>\n";

// The whole hoard, worked out by hand: the name escaped, each gem and art
// line one item without its own mark, the link's ampersands escaped, and
// the shares in a table whose header row is in its one tbody.
TEST(HoardHtml, SmallHoardWithItsSplit)
{
    const RolledHoard rolled = SmallHoard();
    const HoardSplit split = SplitHoard(rolled, 2);
    std::string html;
    AppendHtmlHoard(html, kSmallRecord, rolled, "s/?a=1&b=2", &split);
    EXPECT_EQ(html, kSmallHtml);
}

// No name can become markup, in text or in an attribute; a name keeps no
// control character; anything else stays as it was.
TEST(HoardHtml, TextIsEscaped)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"\"quoted\" 'single' & Co", "&quot;quoted&quot; &#39;single&#39; &amp; Co"},
        {"&amp; &#42;", "&amp;amp; &amp;#42;"},
        {"</h2><script>x</script>", "&lt;/h2&gt;&lt;script&gt;x&lt;/script&gt;"},
        {"Ødegård’s «vault» 🐉", "Ødegård’s «vault» 🐉"},
    };
    for (const auto& [text, escaped] : cases) {
        std::string out;
        AppendHtmlText(out, text);
        EXPECT_EQ(out, escaped) << text;
    }
    RolledHoard none;
    none.hoard = {0, 0, 0, 0, 0, 0, "No"};
    std::string html;
    AppendHtmlHoard(html, {2, 'A', 0, std::string("a\0b\x1b[1m<i>\n", 11)}, none, "s/");
    EXPECT_TRUE(html.starts_with("<h2>Hoard 2: type A, ab[1m&lt;i&gt; </h2>\n<ul>\n")) << html;
}

// Hoards in an evening, as a document, as the clipboard's fragment and as a
// journal: the same hoards and evening in each, and nothing for none.
class HtmlExports : public ::testing::Test {
protected:
    static std::string write(HoardExport::Format format, bool evening)
    {
        HoardExport hoards(format, "s/");
        if (evening)
            hoards.beginEvening(" The <goblin> warren ", "2026-12-13");
        hoards.add(kSmallRecord, SmallHoard());
        hoards.add({5, 'D', 22, ""}, coins());
        hoards.finish();
        hoards.finish(); // once is enough
        return std::string(hoards.text());
    }
    static RolledHoard coins()
    {
        RolledHoard rolled; // 29 copper: 0.29 gold
        rolled.hoard = {29, 0, 0, 0, 0, 0, "No"};
        return rolled;
    }
    static std::string hoardHtml(const HoardRecord& record, const RolledHoard& rolled)
    {
        std::string html;
        AppendHtmlHoard(html, record, rolled, "s/");
        return html;
    }
    static std::string hoardBody(const HoardRecord& record, const RolledHoard& rolled)
    {
        const std::string html = hoardHtml(record, rolled);
        return html.substr(html.find("</h2>\n") + 6);
    }
};

TEST_F(HtmlExports, NothingForNoHoards)
{
    using Format = HoardExport::Format;
    for (const Format format : {Format::Html, Format::HtmlFragment, Format::FoundryJournal}) {
        HoardExport none(format, "s/");
        none.finish();
        EXPECT_EQ(none.text(), "") << static_cast<int>(format);
    }
}

TEST_F(HtmlExports, DocumentAndFragmentHoldTheSameBody)
{
    const std::string first = hoardHtml(kSmallRecord, SmallHoard());
    const std::string second = hoardHtml({5, 'D', 22, ""}, coins());
    const std::string heading = "<h1>The &lt;goblin&gt; warren, 2026-12-13</h1>\n";
    const std::string total = "<p><strong>Evening total: 713.36 gold in 2 hoards</strong></p>\n";
    EXPECT_EQ(write(HoardExport::Format::HtmlFragment, true), heading + first + second + total);

    const std::string document = write(HoardExport::Format::Html, true);
    EXPECT_TRUE(document.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                                     "<meta charset=\"utf-8\">\n"))
        << document;
    EXPECT_NE(document.find("<title>The &lt;goblin&gt; warren, 2026-12-13</title>"),
              std::string::npos);
    EXPECT_TRUE(document.ends_with("<body>\n" + heading + "<section>\n" + first +
                                   "</section>\n<section>\n" + second + "</section>\n" + total +
                                   "</body>\n</html>\n"))
        << document;
    // An evening without a title is headed, and the document titled, by its number.
    HoardExport untitled(HoardExport::Format::Html, "s/");
    untitled.beginEvening(" ", "2026-12-13", 3);
    untitled.finish();
    for (const std::string_view element :
         {"<title>Evening 3, 2026-12-13</title>", "<h1>Evening 3, 2026-12-13</h1>"})
        EXPECT_NE(untitled.text().find(element), std::string::npos) << untitled.text();
    // Without an evening, titled by the first hoard's seed.
    EXPECT_NE(write(HoardExport::Format::Html, false).find("<title>Hoards from seed 21</title>"),
              std::string::npos);
    // A document holds no script, handler or style attribute, only its stylesheet.
    for (const std::string_view banned : {"<script", "onerror", "style=", "<thead"})
        EXPECT_EQ(document.find(banned), std::string::npos) << banned;
}

bool isFoundryId(const nlohmann::json& id)
{
    const std::string text = id.get<std::string>();
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(c) != 0; });
}

// The journal entry that Foundry VTT's Import Data reads: its fields, a text
// page of HTML per hoard after its evening's page, the ids.
TEST_F(HtmlExports, FoundryJournalEntry)
{
    const auto entry = nlohmann::json::parse(write(HoardExport::Format::FoundryJournal, true));
    EXPECT_EQ(entry["name"], "The <goblin> warren, 2026-12-13");
    EXPECT_TRUE(isFoundryId(entry["_id"])) << entry["_id"];
    EXPECT_EQ(entry["folder"], nullptr);
    EXPECT_EQ(entry["flags"], nlohmann::json::object());
    EXPECT_EQ(entry["ownership"]["default"], 0);
    EXPECT_EQ(entry["_stats"]["coreVersion"], kFoundryCoreVersion);

    auto pages = entry["pages"];
    ASSERT_EQ(pages.size(), 3u);
    std::sort(pages.begin(), pages.end(),
              [](const auto& a, const auto& b) { return a["sort"] < b["sort"]; });
    const std::pair<std::string, std::string> shown[] = {
        {"The <goblin> warren, 2026-12-13",
         "<p><strong>Evening total: 713.36 gold in 2 hoards</strong></p>\n"},
        {"Hoard 4: type C, Chieftain's <chest>", hoardBody(kSmallRecord, SmallHoard())},
        {"Hoard 5: type D", hoardBody({5, 'D', 22, ""}, coins())},
    };
    std::set<std::string> ids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& page = pages[i];
        SCOPED_TRACE(page.dump());
        EXPECT_EQ(page["name"], shown[i].first);
        EXPECT_EQ(page["type"], "text");
        EXPECT_EQ(page["text"]["format"], 1);
        EXPECT_EQ(page["text"]["content"], shown[i].second);
        // Its title is shown, and listed once in the journal's contents: no
        // heading of the content's own says it again.
        EXPECT_EQ(page["title"]["show"], true);
        EXPECT_TRUE(isFoundryId(page["_id"]));
        ids.insert(page["_id"].get<std::string>());
        EXPECT_EQ(page["ownership"]["default"], -1);
        EXPECT_EQ(page["_stats"]["coreVersion"], kFoundryCoreVersion);
    }
    EXPECT_EQ(ids.size(), pages.size());
}

// What a Foundry release reads in a journal entry: the fields of its
// JournalEntry and JournalEntryPage, from its published type definitions,
// and the rules of their values. Each release claimed reads every entry,
// with evenings, splits and paid coins, and none is newer than the entry's
// core version says.
TEST_F(HtmlExports, FoundryJournalMeetsEachClaimedRelease)
{
    struct Release {
        int generation;
        std::set<std::string> entryFields;
        std::set<std::string> pageFields;
    };
    const std::set<std::string> entry12 = {"_id",  "name",      "pages", "folder",
                                           "sort", "ownership", "flags", "_stats"};
    const std::set<std::string> page12 = {"_id",       "name",  "type",  "title",  "image",
                                          "text",      "video", "src",   "system", "sort",
                                          "ownership", "flags", "_stats"};
    auto entry13 = entry12;
    entry13.insert("categories");
    auto page13 = page12;
    page13.insert("category");
    const Release releases[] = {
        {12, entry12, page12}, {13, entry13, page13}, {14, entry13, page13}};

    const auto keys = [](const nlohmann::json& object) {
        std::set<std::string> names;
        for (const auto& [name, value] : object.items())
            names.insert(name);
        return names;
    };
    const auto isSubset = [](const std::set<std::string>& some, const std::set<std::string>& all) {
        return std::includes(all.begin(), all.end(), some.begin(), some.end());
    };
    const auto blank = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    };

    TreasureRoller roller(7);
    HoardCollector values;
    HoardExport journal(HoardExport::Format::FoundryJournal, "s/", 3, kFewestCoins);
    journal.beginEvening("", "", 0);
    for (const char letter : {'A', 'H', 'Z'}) {
        const std::uint32_t before = roller.random().state();
        roller.Roll(letter, values);
        journal.add({1, letter, before, "  "}, values.rolled);
    }
    journal.beginEvening("\t", "2026-12-13", 2);
    journal.add({1, 'C', 21, ""}, SmallHoard());
    journal.finish();
    const auto entry = nlohmann::json::parse(journal.text());
    const std::string core = entry["_stats"]["coreVersion"];
    const int coreGeneration = std::stoi(core);

    for (const Release& release : releases) {
        SCOPED_TRACE(release.generation);
        EXPECT_LE(coreGeneration, release.generation) << core;
        EXPECT_TRUE(isSubset(keys(entry), release.entryFields)) << entry.dump();
        EXPECT_TRUE(isFoundryId(entry["_id"]));
        EXPECT_FALSE(blank(entry["name"]));
        EXPECT_TRUE(entry["sort"].is_number_integer());
        ASSERT_EQ(entry["pages"].size(), 6u);
        for (const auto& page : entry["pages"]) {
            SCOPED_TRACE(page["name"].dump());
            EXPECT_TRUE(isSubset(keys(page), release.pageFields)) << page.dump();
            EXPECT_TRUE(isFoundryId(page["_id"]));
            EXPECT_FALSE(blank(page["name"]));
            EXPECT_EQ(page["type"], "text");
            EXPECT_TRUE(page["text"]["format"] == 1 || page["text"]["format"] == 2);
            EXPECT_TRUE(page["title"]["show"].is_boolean());
            EXPECT_TRUE(page["title"]["level"].is_number_integer());
            EXPECT_GE(page["title"]["level"], 1);
            EXPECT_LE(page["title"]["level"], 6);
            EXPECT_TRUE(page["sort"].is_number_integer());
            EXPECT_TRUE(page["ownership"]["default"].is_number_integer());
            EXPECT_EQ(page["_stats"]["coreVersion"], core);
        }
    }
    // The oldest of those claimed, and no build of it newer: the first
    // release of the generation takes it.
    EXPECT_EQ(core, std::to_string(releases[0].generation) + ".0");
}

// Two journals of the same name are two entries where their pages differ:
// an entry's id follows its pages, not its name alone.
TEST_F(HtmlExports, FoundryEntryIdFollowsItsPages)
{
    const auto entryId = [](std::uint32_t seed) {
        TreasureRoller roller(seed);
        HoardCollector values;
        HoardExport journal(HoardExport::Format::FoundryJournal, "s/");
        journal.beginEvening("Tuesday", "2026-12-13", 1);
        roller.Roll('A', values);
        journal.add({1, 'A', seed, ""}, values.rolled);
        journal.finish();
        return nlohmann::json::parse(journal.text())["_id"];
    };
    EXPECT_EQ(entryId(5), entryId(5));
    EXPECT_NE(entryId(5), entryId(6));
}

// The same hoards give the same ids; other hoards, other ids.
TEST_F(HtmlExports, FoundryIdsFollowWhatWasRolled)
{
    const auto ids = [](std::uint32_t seed) {
        TreasureRoller roller(seed);
        HoardCollector values;
        HoardExport journal(HoardExport::Format::FoundryJournal, "s/");
        for (const char letter : {'A', 'H'}) {
            const std::uint32_t before = roller.random().state();
            roller.Roll(letter, values);
            journal.add({1, letter, before, ""}, values.rolled);
        }
        journal.finish();
        const auto entry = nlohmann::json::parse(journal.text());
        return std::tuple(entry["_id"], entry["pages"][0]["_id"], entry["pages"][1]["_id"]);
    };
    EXPECT_EQ(ids(5), ids(5));
    const auto [entry, first, second] = ids(5);
    const auto [otherEntry, otherFirst, otherSecond] = ids(6);
    EXPECT_NE(entry, otherEntry);
    EXPECT_NE(first, otherFirst);
    EXPECT_NE(first, second);
}

} // namespace
} // namespace gildmere
