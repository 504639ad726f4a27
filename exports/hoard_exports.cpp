#include "exports/hoard_exports.h"

#include <cctype>
#include <stdexcept>
#include <utility>

// RapidJSON scans strings for what needs escaping 16 bytes at a time where
// SSE2 is there, as on every x86-64.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "art/art_objects.h"
#include "exports/hoard_html.h"
#include "exports/hoard_split.h"
#include "exports/replay_link.h"
#include "exports/text_columns.h"
#include "gems/gem_catalogue.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

void appendCsvRow(std::string& out, const HoardRecord& record, std::string_view link,
                  std::string_view item, std::string_view what, std::string_view count,
                  std::string_view value, std::string_view line, std::string_view copper,
                  std::string_view pounds = {})
{
    AppendNumber(out, record.number);
    out += ',';
    AppendCsvField(out, PlainName(record.name));
    out += ',';
    out += record.letter;
    out += ',';
    AppendNumber(out, record.seed);
    for (const std::string_view field : {item, what}) {
        out += ',';
        AppendCsvField(out, field);
    }
    // Figures as they are, so that a spreadsheet reads them as numbers.
    out.append(",").append(count).append(",").append(value).append(",");
    AppendCsvField(out, line);
    out += ',';
    AppendCsvField(out, link);
    out.append(",").append(copper).append(",").append(pounds).append("\r\n");
}

// What the game master named a hoard, on one line and read as plain text
// by CommonMark and by pandoc's Markdown alike: both take any ASCII
// punctuation after a backslash as itself, so every one is escaped, and
// none can start emphasis, a link, an attribute, a footnote, math or a quote.
std::string markdownName(std::string_view name)
{
    std::string text;
    for (const char c : PlainName(name)) {
        if (c >= 0x21 && c <= 0x7E && !std::isalnum(static_cast<unsigned char>(c)))
            text += '\\';
        text += c;
    }
    return text;
}

// The spaces that JavaScript's trim() takes away, once PlainName has made
// every tab and line break a space and dropped the other control characters.
constexpr std::string_view kSpaces[] = {
    " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

// Spaces around a title or a date are none of it.
std::string trimmed(std::string_view text)
{
    for (bool trimming = true; trimming;) {
        trimming = false;
        for (const std::string_view space : kSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimming = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimming = true;
            }
        }
    }
    return std::string(text);
}

// An evening's title and date, each made text by `text`, as its heading.
template <typename Text>
std::string eveningHeading(std::string_view title, std::string_view date, std::uint64_t number,
                           Text text)
{
    std::string heading = trimmed(text(title));
    if (heading.empty()) {
        heading = "Evening";
        if (number != 0) {
            heading += ' ';
            AppendNumber(heading, number);
        }
    }
    const std::string day = trimmed(text(date));
    return heading.append(", ").append(day.empty() ? "date not known" : day);
}

} // namespace

std::string_view ListItem(std::string_view line)
{
    if (line.starts_with(kLineStart))
        line.remove_prefix(kLineStart.size());
    return line;
}

std::string PlainName(std::string_view name)
{
    std::string text;
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\t' || c == '\n' || c == '\r')
            text += ' ';
        else if (c == 0xC2 && i + 1 < name.size() &&
                 static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            ++i; // U+0080 to U+009F
        else if (c >= 0x20 && c != 0x7F)
            text += static_cast<char>(c);
    }
    return text;
}

std::string ReplayLink(std::string_view site, std::uint32_t seed, char letter, int shares,
                       PayIn pay)
{
    return std::string(site) + ReplayFragment({seed, std::string(1, letter), shares, pay});
}

std::string HoardHeading(const HoardRecord& record)
{
    std::string heading = "Hoard " + NumberText(record.number) + ": type " + record.letter;
    if (const std::string name = PlainName(record.name); !name.empty())
        heading.append(", ").append(name);
    return heading;
}

std::string PoundsText(std::int64_t coins)
{
    std::string text;
    AppendNumber(text, coins / kCoinsPerPound);
    if (const auto tenths = coins % kCoinsPerPound; tenths != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths);
    }
    return text;
}

std::string CoinWeightLine(const Hoard& hoard)
{
    std::string line = "Coins weigh " + PoundsText(CoinCount(hoard)) + " lb, at ";
    AppendNumber(line, kCoinsPerPound);
    return line.append(" coins to the pound");
}

std::string GoldText(std::int64_t copper)
{
    std::string text;
    if (copper < 0) {
        text += '-';
        copper = -copper;
    }
    AppendNumber(text, copper / 100);
    if (const auto cents = copper % 100; cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

void AppendCsvField(std::string& out, std::string_view field)
{
    // A spreadsheet reads a text starting with one of these as a formula,
    // quoted or not; an apostrophe makes it text, and is not shown.
    const bool formula = !field.empty() &&
                         std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    if (formula)
        out += '\'';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string WorthLine(const HoardWorth& worth)
{
    return "Worth in gold: coins " + GoldText(worth.coinsCopper) + ", gems " +
           GoldText(100 * worth.gems) + ", art objects " + GoldText(100 * worth.artObjects) +
           ", total " + GoldText(worth.totalCopper());
}

std::string EveningTotalLine(const EveningTotal& total)
{
    std::string line = "Evening total: " + GoldText(total.copper) + " gold in ";
    AppendNumber(line, total.hoards);
    return line.append(total.hoards == 1 ? " hoard" : " hoards");
}

std::string EveningHeading(std::string_view title, std::string_view date, std::uint64_t number)
{
    return eveningHeading(title, date, number, PlainName);
}

std::string ExportTitle(const std::optional<std::string>& heading, std::uint32_t seed)
{
    if (heading)
        return *heading;
    std::string title = "Hoards from seed ";
    AppendNumber(title, seed);
    return title;
}

void AppendMarkdown(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                    std::string_view site, const HoardSplit* split, PayIn pay)
{
    const Hoard& hoard = rolled.hoard;
    const HoardWorth worth = WorthOf(rolled);
    out += "## Hoard ";
    AppendNumber(out, record.number);
    out += ": type ";
    out += record.letter;
    if (const std::string name = markdownName(record.name); !name.empty())
        out.append(", ").append(name);
    out += "\n\n";
    for (const CoinKind& coin : kCoinKinds) {
        if (hoard.*coin.count == 0)
            continue;
        out.append("- ").append(coin.name).append(": ");
        AppendNumber(out, hoard.*coin.count);
        out += '\n';
    }
    out += "- Gems: ";
    AppendNumber(out, hoard.GemCount);
    out += "\n- Art objects: ";
    AppendNumber(out, hoard.ArtCount);
    out.append("\n- Magic items: ").append(hoard.MagicItems).append("\n\n");

    HoardText text;
    if (!rolled.gems.empty()) {
        out.append("### Gems, worth ").append(GoldText(100 * worth.gems)).append(" gold\n\n");
        for (const Gem& gem : rolled.gems)
            out.append("- ").append(ListItem(text.gemLine(gem))).append("\n");
        out += '\n';
    }
    if (!rolled.artObjects.empty()) {
        out.append("### Art objects, worth ")
            .append(GoldText(100 * worth.artObjects))
            .append(" gold\n\n");
        for (const ArtObject& artObject : rolled.artObjects)
            out.append("- ").append(ListItem(text.artLine(artObject))).append("\n");
        out += '\n';
    }
    out.append("**").append(WorthLine(worth)).append("**\n\n");
    out.append(CoinWeightLine(hoard)).append("\n\n");
    if (!pay.asRolled())
        out.append(PaidLine(hoard, pay)).append("\n\n");
    out.append("[Roll this hoard again](")
        .append(ReplayLink(site, record.seed, record.letter, split ? SharesOf(*split) : 0, pay))
        .append(")\n\n");
    if (!split)
        return;
    out.append("### ").append(SplitHeading(*split)).append("\n\n");
    out.append("- ").append(CoinsEachLine(*split)).append("\n");
    out.append("- ").append(CoinsLeftLine(*split)).append("\n");
    for (std::size_t i = 0; i < split->shares.size(); ++i) {
        const Share& share = split->shares[i];
        out.append("- ").append(ShareHeading(*split, i));
        if (share.gems.empty() && share.artObjects.empty()) {
            out.append(": coins only\n");
            continue;
        }
        out.append(":\n");
        for (const Gem& gem : share.gems)
            out.append("  - ").append(ListItem(text.gemLine(gem))).append("\n");
        for (const ArtObject& artObject : share.artObjects)
            out.append("  - ").append(ListItem(text.artLine(artObject))).append("\n");
    }
    out += '\n';
}

void AppendCsvRows(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                   std::string_view site, const HoardSplit* split, PayIn pay)
{
    const std::string link =
        ReplayLink(site, record.seed, record.letter, split ? SharesOf(*split) : 0, pay);
    const Hoard& hoard = rolled.hoard;
    std::string count, value, copper;
    // The worth in gold, and again in whole copper pieces.
    const auto worth = [&](std::int64_t pieces) {
        value = GoldText(pieces);
        copper.clear();
        AppendNumber(copper, pieces);
    };
    for (const CoinKind& coin : kCoinKinds) {
        const std::uint16_t coins = hoard.*coin.count;
        if (coins == 0)
            continue;
        count.clear();
        AppendNumber(count, coins);
        worth(std::int64_t{coins} * coin.copperEach);
        appendCsvRow(out, record, link, "coins", coin.name, count, value, "", copper,
                     PoundsText(coins));
    }
    HoardText text;
    for (const Gem& gem : rolled.gems) {
        worth(100 * std::int64_t{gem.Value});
        appendCsvRow(out, record, link, "gem",
                     GemCatalogue::StoneOf(gem.GemClass, gem.StoneType).name, "1", value,
                     text.gemLine(gem), copper);
    }
    for (const ArtObject& artObject : rolled.artObjects) {
        worth(100 * std::int64_t{artObject.Value});
        appendCsvRow(out, record, link, "art object", ArtKindName(artObject.Kind), "1", value,
                     text.artLine(artObject), copper);
    }
    if (hoard.HasMagicItems)
        appendCsvRow(out, record, link, "magic items", hoard.MagicItems, "", "", "", "");
    if (!pay.asRolled()) {
        const CoinCounts paid = PaidCoins(hoard, pay);
        for (std::size_t kind = 0; kind < paid.size(); ++kind) {
            if (paid[kind] == 0)
                continue;
            count.clear();
            AppendNumber(count, paid[kind]);
            worth(paid[kind] * kCoinKinds[kind].copperEach);
            appendCsvRow(out, record, link, "paid", kCoinKinds[kind].name, count, value,
                         PaidLine(hoard, pay), copper, PoundsText(paid[kind]));
        }
    }
    if (!split)
        return;
    for (std::size_t i = 0; i < split->shares.size(); ++i) {
        const Share& share = split->shares[i];
        std::string what = "Share ";
        AppendNumber(what, i + 1);
        worth(CopperOf(split->coinsEach));
        appendCsvRow(out, record, link, "share", what, "", value, CoinsEachLine(*split), copper,
                     PoundsText(CoinCountOf(split->coinsEach)));
        for (const Gem& gem : share.gems) {
            worth(100 * std::int64_t{gem.Value});
            appendCsvRow(out, record, link, "share", what, "1", value, text.gemLine(gem), copper);
        }
        for (const ArtObject& artObject : share.artObjects) {
            worth(100 * std::int64_t{artObject.Value});
            appendCsvRow(out, record, link, "share", what, "1", value, text.artLine(artObject),
                         copper);
        }
    }
    worth(CopperOf(split->coinsLeft));
    appendCsvRow(out, record, link, "share", "Left over", "", value, CoinsLeftLine(*split), copper,
                 PoundsText(CoinCountOf(split->coinsLeft)));
}

struct JsonLines::Writer {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json{buffer};
    HoardText text;

    void key(std::string_view name)
    {
        json.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void member(std::string_view name, std::string_view value)
    {
        key(name);
        json.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // Gold from copper pieces: a whole number only where it is whole gold.
    void gold(std::string_view name, std::int64_t copper)
    {
        key(name);
        if (copper % 100 == 0)
            json.Int64(copper / 100);
        else
            json.Double(static_cast<double>(copper) / 100.0);
    }
    void coinCounts(const CoinCounts& counts)
    {
        for (std::size_t kind = 0; kind < counts.size(); ++kind) {
            key(kCoinWords[kind]);
            json.Int64(counts[kind]);
        }
    }
    void coins(std::string_view name, const CoinCounts& counts)
    {
        key(name);
        json.StartObject();
        coinCounts(counts);
        json.EndObject();
    }
    // Tenths of a pound, which a double holds near enough to print exactly.
    void pounds(std::int64_t coins)
    {
        key("coin_weight_lb");
        if (coins % kCoinsPerPound == 0)
            json.Int64(coins / kCoinsPerPound);
        else
            json.Double(static_cast<double>(coins) / kCoinsPerPound);
    }
    void paid(const Hoard& hoard, PayIn pay)
    {
        key("paid");
        json.StartObject();
        member("in", PayInName(pay));
        const CoinCounts counts = PaidCoins(hoard, pay);
        coinCounts(counts);
        pounds(CoinCountOf(counts));
        json.EndObject();
    }
    void split(const HoardSplit& split)
    {
        key("split");
        json.StartObject();
        key("among");
        json.Uint(static_cast<unsigned>(split.shares.size()));
        coins("coins_each", split.coinsEach);
        coins("coins_left", split.coinsLeft);
        key("shares");
        json.StartArray();
        for (std::size_t i = 0; i < split.shares.size(); ++i) {
            const Share& share = split.shares[i];
            json.StartObject();
            key("share");
            json.Uint64(i + 1);
            gold("value", share.worthCopper);
            key("lines");
            json.StartArray();
            for (const Gem& gem : share.gems) {
                const std::string_view line = text.gemLine(gem);
                json.String(line.data(), static_cast<rapidjson::SizeType>(line.size()));
            }
            for (const ArtObject& artObject : share.artObjects) {
                const std::string_view line = text.artLine(artObject);
                json.String(line.data(), static_cast<rapidjson::SizeType>(line.size()));
            }
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
};

JsonLines::JsonLines() : m_writer(std::make_unique<Writer>()) {}
JsonLines::~JsonLines() = default;

void JsonLines::append(const HoardRecord& record, const RolledHoard& rolled, std::string_view site,
                       const HoardSplit* split, PayIn pay)
{
    Writer& w = *m_writer;
    auto& json = w.json;
    const Hoard& hoard = rolled.hoard;
    json.Reset(w.buffer);
    json.StartObject();
    w.member("type", std::string_view(&record.letter, 1));
    const std::pair<std::string_view, std::uint16_t> counts[] = {
        {"copper", hoard.Copper},     {"silver", hoard.Silver},      {"gold", hoard.Gold},
        {"platinum", hoard.Platinum}, {"gem_count", hoard.GemCount}, {"art_count", hoard.ArtCount},
    };
    for (const auto& [name, value] : counts) {
        w.key(name);
        json.Uint(value);
    }
    w.member("magic_items", hoard.MagicItems);
    w.key("gems");
    json.StartArray();
    for (const Gem& gem : rolled.gems) {
        const auto& stone = GemCatalogue::StoneOf(gem.GemClass, gem.StoneType);
        json.StartObject();
        w.member("stone", stone.name);
        w.member("description", stone.description);
        w.member("class", GemCatalogue::GemClassName(gem.GemClass));
        w.key("value");
        json.Int(gem.Value);
        w.member("line", w.text.gemLine(gem));
        json.EndObject();
    }
    json.EndArray();
    w.key("art_objects");
    json.StartArray();
    for (const ArtObject& artObject : rolled.artObjects) {
        json.StartObject();
        w.member("kind", ArtKindName(artObject.Kind));
        w.key("value");
        json.Uint(artObject.Value);
        w.member("line", w.text.artLine(artObject));
        json.EndObject();
    }
    json.EndArray();
    // What the hoard is worth in gold, and how to roll it again.
    const HoardWorth worth = WorthOf(rolled);
    w.gold("coin_value", worth.coinsCopper);
    w.key("gem_value");
    json.Int64(worth.gems);
    w.key("art_value");
    json.Int64(worth.artObjects);
    w.gold("total_value", worth.totalCopper());
    w.key("seed");
    json.Uint(record.seed);
    if (const std::string name = PlainName(record.name); !name.empty())
        w.member("name", name);
    w.member("link",
             ReplayLink(site, record.seed, record.letter, split ? SharesOf(*split) : 0, pay));
    w.key("hoard");
    json.Uint64(record.number);
    w.key("has_magic_items");
    json.Bool(hoard.HasMagicItems);
    if (split)
        w.split(*split);
    if (!pay.asRolled())
        w.paid(hoard, pay);
    w.pounds(CoinCount(hoard));
    json.EndObject();
    w.buffer.Put('\n'); // JSON Lines: one value a line
}

std::string_view JsonLines::text() const
{
    return {m_writer->buffer.GetString(), m_writer->buffer.GetSize()};
}

void JsonLines::clear()
{
    m_writer->buffer.Clear();
}

HoardExport::HoardExport(Format format, std::string_view site, int shares, PayIn pay)
    : m_format(format), m_site(site), m_shares(shares), m_pay(pay)
{
    if (shares != 0 && (shares < kMinShares || shares > kMaxShares))
        throw std::invalid_argument("a hoard is split among 2 to 12");
}

void HoardExport::open(const std::optional<std::string>& eveningHeading, std::uint32_t seed)
{
    if (std::exchange(m_opened, true))
        return;
    if (m_format == Format::Html)
        AppendHtmlDocumentStart(m_text, ExportTitle(eveningHeading, seed));
    else if (m_format == Format::FoundryJournal)
        m_journal.begin(ExportTitle(eveningHeading, seed));
}

void HoardExport::add(const HoardRecord& record, const RolledHoard& rolled)
{
    if (m_finished)
        return;
    const bool first = !std::exchange(m_started, true);
    open(std::nullopt, record.seed);
    std::optional<HoardSplit> split;
    if (m_shares != 0)
        split = SplitHoard(rolled, m_shares, m_pay);
    const HoardSplit* shares = split ? &*split : nullptr;
    switch (m_format) {
    case Format::Markdown:
        AppendMarkdown(m_text, record, rolled, m_site, shares, m_pay);
        break;
    case Format::Csv:
        if (first)
            m_text += kCsvHeader;
        AppendCsvRows(m_text, record, rolled, m_site, shares, m_pay);
        break;
    case Format::JsonLines:
        m_json.append(record, rolled, m_site, shares, m_pay);
        break;
    case Format::Html:
        m_text += "<section>\n";
        AppendHtmlHoard(m_text, record, rolled, m_site, shares, m_pay);
        m_text += "</section>\n";
        break;
    case Format::HtmlFragment:
        AppendHtmlHoard(m_text, record, rolled, m_site, shares, m_pay);
        break;
    case Format::FoundryJournal: {
        std::string html;
        AppendHtmlHoardBody(html, record, rolled, m_site, shares, m_pay);
        m_journal.addPage(HoardHeading(record), html, m_places++);
        break;
    }
    }
    if (m_evening)
        m_evening->add(WorthOf(rolled));
}

void HoardExport::beginEvening(std::string_view title, std::string_view date, std::uint64_t number)
{
    if (m_finished)
        return;
    endEvening();
    m_evening.emplace();
    m_eveningHeading = EveningHeading(title, date, number);
    open(m_eveningHeading, 0);
    switch (m_format) {
    case Format::Markdown:
        m_text.append("# ")
            .append(eveningHeading(title, date, number, markdownName))
            .append("\n\n");
        break;
    case Format::Html:
    case Format::HtmlFragment:
        AppendHtmlEveningHeading(m_text, m_eveningHeading);
        break;
    case Format::FoundryJournal:
        // Its page is written with its total, and shown before its hoards.
        m_eveningPlace = m_places++;
        break;
    case Format::Csv:
    case Format::JsonLines:
        break;
    }
}

void HoardExport::endEvening()
{
    if (!m_evening)
        return;
    switch (m_format) {
    case Format::Markdown:
        m_text.append("**").append(EveningTotalLine(*m_evening)).append("**\n\n");
        break;
    case Format::Html:
    case Format::HtmlFragment:
        AppendHtmlEveningTotal(m_text, *m_evening);
        break;
    case Format::FoundryJournal: {
        std::string html;
        AppendHtmlEveningTotal(html, *m_evening);
        m_journal.addPage(m_eveningHeading, html, m_eveningPlace);
        break;
    }
    case Format::Csv:
    case Format::JsonLines:
        break;
    }
    m_evening.reset();
}

void HoardExport::finish()
{
    if (std::exchange(m_finished, true))
        return;
    endEvening();
    if (!m_opened)
        return;
    if (m_format == Format::Html)
        AppendHtmlDocumentEnd(m_text);
    else if (m_format == Format::FoundryJournal)
        m_journal.finish();
}

std::string_view HoardExport::text() const
{
    switch (m_format) {
    case Format::JsonLines:
        return m_json.text();
    case Format::FoundryJournal:
        return m_journal.text();
    default:
        return m_text;
    }
}

void HoardExport::clearText()
{
    m_text.clear();
    m_json.clear();
    m_journal.clearText();
}

} // namespace gildmere
