#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exports/foundry_journal.h"
#include "roll/rolled_hoard.h"

namespace gildmere {

struct HoardSplit;

// Which press a hoard came from: enough to name it and to roll it again.
struct HoardRecord {
    std::uint64_t number = 0; // 1 for the first press of a run or an evening
    char letter = 'A';
    std::uint32_t seed = 0; // the random state before the press
    std::string name;       // what the game master called it; may be empty
};

// Where the page lives; a replay link is this address with the hoard's
// random state and letter after the '#'.
inline constexpr std::string_view kSiteAddress = "https://gildmere.github.io/gildmere/";

// A name as the exports write it and the page's log keeps it: a line break
// or tab is a space, and no other control character (C0, DEL or C1) is kept,
// so that a NUL or an escape cannot cut an export short or reach a terminal.
std::string PlainName(std::string_view name);

// "<site>#seed=N&presses=L", "&split=K" where `shares` is not 0, and
// "&pay=COINS" where `pay` is not as rolled (ReplayFragment): the page rolls
// this hoard again from it, and shares and pays it out as the export did.
std::string ReplayLink(std::string_view site, std::uint32_t seed, char letter, int shares = 0,
                       PayIn pay = kAsRolled);

// "Hoard 4: type C, Chieftain's chest": a hoard's heading as plain text.
std::string HoardHeading(const HoardRecord& record);

// A gem or art line without its own mark, for a list whose marks stand for it.
std::string_view ListItem(std::string_view line);

// Gold from copper pieces: "12" when whole, else "12.05".
std::string GoldText(std::int64_t copper);

// What `coins` coins weigh in pounds (kCoinsPerPound): "350" or "100.5".
std::string PoundsText(std::int64_t coins);

// "Coins weigh 350 lb, at 10 coins to the pound"
std::string CoinWeightLine(const Hoard& hoard);

// "Worth in gold: coins 12.05, gems 300, art objects 0, total 312.05"
std::string WorthLine(const HoardWorth& worth);

// What the hoards of an evening are worth together, added up in copper
// pieces so that the sum stays whole.
struct EveningTotal {
    std::int64_t copper = 0;
    std::uint64_t hoards = 0;

    void add(const HoardWorth& worth)
    {
        copper += worth.totalCopper();
        ++hoards;
    }
};

// "Evening total: 102280.79 gold in 12 hoards"
std::string EveningTotalLine(const EveningTotal& total);

// An evening's heading as plain text, in the exports and in the page's log:
// "{title}, {date}", "The goblin warren, 2026-12-13", where it has a title;
// "Evening {number}, {date}", "Evening 3, 2026-12-13", where it has none;
// and "date not known" for the date where it has none, as an evening kept
// before the log kept dates. `number` is the evening's place in the log, the
// oldest 1; 0 is an evening that was given none, headed "Evening" alone.
// The spaces around a title or a date are none of it: those that
// JavaScript's trim() takes away, so that the log reads as it always has.
// The date is as the caller shows dates: the log's in the reader's
// language, the exports' as 2026-12-13.
std::string EveningHeading(std::string_view title, std::string_view date, std::uint64_t number = 0);

// What an export of several hoards is called, as an HTML document's title
// and a journal's name: the heading of the evening it starts with, or else
// "Hoards from seed N", the random state before its first hoard.
std::string ExportTitle(const std::optional<std::string>& heading, std::uint32_t seed);

// A hoard for notes, in CommonMark: a heading, the coin kinds it holds, the
// counts and magic items, the gem and art lines under headings of their own
// with their worth, one list mark each, the worth line, the coins' weight,
// the coins as paid where they are not paid as rolled (PaidLine), the
// replay link and last, where given, the split. The name in the heading
// reads as plain text in CommonMark and in pandoc's Markdown.
void AppendMarkdown(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                    std::string_view site, const HoardSplit* split = nullptr,
                    PayIn pay = kAsRolled);

// CSV after RFC 4180: one row per coin kind present, gem, art object and
// magic-item find, so that a spreadsheet can add up `value` by `hoard`.
// `copper` is the same worth in whole copper pieces, which a spreadsheet
// whose decimal mark is a comma still reads as a number. Lines end in CR LF.
// A name keeps no control character; in every text the names and the
// catalogues give, see AppendCsvField.
// A split adds rows whose `item` is "share", which hand the hoard out again:
// per share (`what` "Share 1" and on) its coins and its gems and art objects,
// and the coins "Left over". Summed by `hoard`, the rows that are not shares
// give the hoard's worth, and so do the share rows; summed by `what`, the
// share rows give each share's worth.
// Coins paid in chosen kinds add a row per kind paid whose `item` is "paid",
// the hoard's coins again as the table pays them; they are left out of the
// sums above like the share rows.
// `coin_weight_lb` is what a row's coins weigh, so that it adds up by
// `hoard` too; empty where the row holds no coins.
inline constexpr std::string_view kCsvHeader =
    "hoard,name,type,seed,item,what,count,value,line,link,copper,coin_weight_lb\r\n";
void AppendCsvRows(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                   std::string_view site, const HoardSplit* split = nullptr, PayIn pay = kAsRolled);

// One CSV text field: quoted, its quotes doubled, where it holds a comma, a
// quote or a line break; and where it starts with "=", "+", "-", "@", a tab
// or a CR, which a spreadsheet takes for a formula, quoted with an
// apostrophe first, which makes it text.
void AppendCsvField(std::string& out, std::string_view field);

// JSON Lines: one object per hoard, as `gildmere-roll --json` prints it,
// whose last keys are the hoard's number, whether it has magic items, where
// given the split, where the coins are not paid as rolled `paid` (the
// choice as `in`, a count of each kind and what they weigh), and what its
// coins as rolled weigh in pounds (`coin_weight_lb`).
class JsonLines {
public:
    JsonLines();
    ~JsonLines();
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    void append(const HoardRecord& record, const RolledHoard& rolled, std::string_view site,
                const HoardSplit* split = nullptr, PayIn pay = kAsRolled);
    std::string_view text() const;
    void clear();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// An export of hoards in one of the forms above, written hoard by hoard, as
// the batch command prints it and the page hands it out. The CSV header
// comes with the first hoard, and a document's beginning with the first
// hoard or evening, so an export of no hoards and no evenings is empty in
// every form: there is nothing to read, and a run whose first roll fails
// prints nothing.
//   Html            a standalone HTML document (hoard_html.h), each hoard a
//                   section, titled by ExportTitle
//   HtmlFragment    the same body alone, for the clipboard
//   FoundryJournal  one journal entry named by ExportTitle, a page per
//                   hoard and per evening (FoundryJournal)
class HoardExport {
public:
    enum class Format { Markdown, Csv, JsonLines, Html, HtmlFragment, FoundryJournal };

    // `shares` 0 writes no split; 2 to 12 splits each hoard among that many
    // (SplitHoard); any other is std::invalid_argument. `pay` pays each
    // hoard, and each share, in the chosen coins.
    HoardExport(Format format, std::string_view site, int shares = 0, PayIn pay = kAsRolled);

    void add(const HoardRecord& record, const RolledHoard& rolled);

    // An evening's hoards, in the Markdown and the HTML under a level-1
    // heading of the title, date and number (EveningHeading), read as plain
    // text like a hoard's name, and after them the evening's total
    // (EveningTotalLine); in the journal, a page of the two before the
    // evening's hoards. A new evening ends the one before. The CSV and JSON
    // Lines write nothing for either: their rows carry the hoards' numbers.
    void beginEvening(std::string_view title, std::string_view date, std::uint64_t number = 0);
    void endEvening();

    // Ends the evening and closes the document, where the form has one to
    // close. Nothing is added after.
    void finish();

    // What was written since the start or the last clearText.
    std::string_view text() const;
    // Forgets what text() gave; the next hoard goes on after it.
    void clearText();

private:
    // The document's beginning, before its first hoard or evening.
    void open(const std::optional<std::string>& eveningHeading, std::uint32_t seed);

    Format m_format;
    std::string m_site;
    int m_shares;
    PayIn m_pay;
    std::optional<EveningTotal> m_evening;
    std::string m_eveningHeading;
    std::uint64_t m_eveningPlace = 0; // its page's place in the journal
    std::uint64_t m_places = 0;       // the journal's pages so far
    std::string m_text;
    JsonLines m_json;
    FoundryJournal m_journal;
    bool m_started = false; // a hoard has been added
    bool m_opened = false;  // a hoard or an evening has been
    bool m_finished = false;
};

} // namespace gildmere
