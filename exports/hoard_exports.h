#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// "<site>#seed=N&presses=L": the page rolls this hoard again from it.
std::string ReplayLink(std::string_view site, std::uint32_t seed, char letter);

// Gold from copper pieces: "12" when whole, else "12.05".
std::string GoldText(std::int64_t copper);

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

// A hoard for notes, in CommonMark: a heading, the coin kinds it holds, the
// counts and magic items, the gem and art lines under headings of their own
// with their worth, one list mark each, the worth line, the replay link and
// last, where given, the split. The name in the heading reads as plain text
// in CommonMark and in pandoc's Markdown.
void AppendMarkdown(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                    std::string_view site, const HoardSplit* split = nullptr);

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
inline constexpr std::string_view kCsvHeader =
    "hoard,name,type,seed,item,what,count,value,line,link,copper\r\n";
void AppendCsvRows(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                   std::string_view site, const HoardSplit* split = nullptr);

// One CSV text field: quoted, its quotes doubled, where it holds a comma, a
// quote or a line break; and where it starts with "=", "+", "-", "@", a tab
// or a CR, which a spreadsheet takes for a formula, quoted with an
// apostrophe first, which makes it text.
void AppendCsvField(std::string& out, std::string_view field);

// JSON Lines: one object per hoard, as `gildmere-roll --json` prints it,
// whose last keys are the hoard's number, whether it has magic items, and
// where given the split.
class JsonLines {
public:
    JsonLines();
    ~JsonLines();
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    void append(const HoardRecord& record, const RolledHoard& rolled, std::string_view site,
                const HoardSplit* split = nullptr);
    std::string_view text() const;
    void clear();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// An export of hoards in one of the forms above, written hoard by hoard, as
// the batch command prints it and the page hands it out. The CSV header
// comes with the first hoard, so an export of no hoards and no evenings is
// empty in every form: there is nothing to read, and a run whose first roll
// fails prints nothing.
class HoardExport {
public:
    enum class Format { Markdown, Csv, JsonLines };

    // `shares` 0 writes no split; 2 to 12 splits each hoard among that many
    // (SplitHoard); any other is std::invalid_argument.
    HoardExport(Format format, std::string_view site, int shares = 0);

    void add(const HoardRecord& record, const RolledHoard& rolled);

    // An evening's hoards, in the Markdown under a level-1 heading of the
    // title and date, read as plain text like a hoard's name, and after them
    // the evening's total (EveningTotalLine). A new evening ends the one
    // before. The CSV and JSON Lines write nothing for either: their rows
    // carry the hoards' numbers.
    void beginEvening(std::string_view title, std::string_view date);
    void endEvening();

    // What was written since the start or the last clearText.
    std::string_view text() const;
    // Forgets what text() gave; the next hoard goes on after it.
    void clearText();

private:
    Format m_format;
    std::string m_site;
    int m_shares;
    std::optional<EveningTotal> m_evening;
    std::string m_text;
    JsonLines m_json;
    bool m_started = false;
};

} // namespace gildmere
