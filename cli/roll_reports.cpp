#include "cli/roll_reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "art/art_objects.h"
#include "engine/roll_trace.h"
#include "exports/dice_trace.h"
#include "exports/hoard_exports.h"
#include "exports/hoard_split.h"
#include "exports/text_columns.h"
#include "gems/gem_catalogue.h"
#include "roll/hoard_text.h"
#include "roll/rolled_hoard.h"
#include "roll/treasure_roller.h"

namespace gildmere::cli {
namespace {

std::string_view fixed2(double value, char (&buffer)[32])
{
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// A report that writes each roll whole at its end: it keeps which press the
// roll is and the values the roll hands out.
class CollectingReport : public RollReport {
public:
    void removeAllLines(LineList list) override { m_values.removeAllLines(list); }
    void appendGem(const Gem& gem) override { m_values.appendGem(gem); }
    void appendArtObject(const ArtObject& artObject) override
    {
        m_values.appendArtObject(artObject);
    }
    void showHoard(const Hoard& hoard) override { m_values.showHoard(hoard); }

    void beginRoll(std::uint64_t number, char letter, std::uint32_t seed) override
    {
        m_record.number = number;
        m_record.letter = letter;
        m_record.seed = seed;
    }

protected:
    const RolledHoard& rolled() const { return m_values.rolled; }

    HoardRecord m_record;

private:
    HoardCollector m_values;
};

// The hoard as a game master reads it: numbers in one column, then the
// window's gem and art lines.
class TextReport : public CollectingReport {
public:
    TextReport(std::ostream& out, const RollOptions& options)
        : m_out(out), m_split(options.split), m_pay(options.pay), m_randomSeed(options.randomSeed)
    {
    }

    void endRoll() override
    {
        writeHeader();
        writeHoard();
    }

protected:
    void writeHeader()
    {
        // A seed from the system is named once, before the first roll: every
        // roll after goes on from it.
        if (m_record.number == 1 && m_randomSeed)
            m_out << "Random seed " << m_record.seed << ": --seed " << m_record.seed
                  << " rolls these hoards again.\n\n";
        if (m_record.number > 1)
            m_out << '\n';
        m_out << "Roll " << NumberText(m_record.number) << ": type " << m_record.letter << '\n';
    }

    // The numbers are the hoard's, not the fields' texts: the window's blank
    // for 0 would read as a missing value on paper.
    void writeHoard()
    {
        const Hoard& hoard = rolled().hoard;
        const HoardWorth worth = WorthOf(rolled());
        const std::pair<std::string_view, std::uint16_t> counts[] = {
            {"Copper", hoard.Copper},     {"Silver", hoard.Silver}, {"Gold", hoard.Gold},
            {"Platinum", hoard.Platinum}, {"Gems", hoard.GemCount}, {"Art objects", hoard.ArtCount},
        };
        for (const auto& [label, value] : counts) {
            writeLabel(m_out, "  ", label, kReportLabelWidth);
            writeRight(m_out, NumberText(value), kNumberWidth);
            m_out << '\n';
        }
        writeLabel(m_out, "  ", "Magic items", kReportLabelWidth);
        m_out << hoard.MagicItems << '\n';
        if (!rolled().gems.empty()) {
            m_out << "  Gems (" << NumberText(worth.gems) << " gold in all):\n";
            for (const Gem& gem : rolled().gems)
                m_out << "    " << m_text.gemLine(gem) << '\n';
        }
        if (!rolled().artObjects.empty()) {
            m_out << "  Art objects (" << NumberText(worth.artObjects) << " gold in all):\n";
            for (const ArtObject& artObject : rolled().artObjects)
                m_out << "    " << m_text.artLine(artObject) << '\n';
        }
        m_out << "  " << WorthLine(worth) << '\n';
        if (!m_pay.asRolled())
            m_out << "  " << PaidLine(hoard, m_pay) << '\n';
        if (m_split > 0) {
            std::string split;
            AppendSplitText(split, SplitHoard(rolled(), m_split, m_pay), "  ");
            m_out << split;
        }
    }

    static constexpr std::size_t kNumberWidth = 5; // the largest count is 20000

    std::ostream& m_out;

private:
    int m_split;
    PayIn m_pay;
    bool m_randomSeed;
    HoardText m_text;
};

// The text report with every chance test and die written as it happens.
class TraceReport : public TextReport {
public:
    TraceReport(TreasureRoller& roller, std::ostream& out, const RollOptions& options)
        : TextReport(out, options), m_roller(roller), m_dice(m_draws, "    ")
    {
        roller.setTrace(&m_dice);
    }
    ~TraceReport() override { m_roller.setTrace(nullptr); }
    TraceReport(const TraceReport&) = delete;
    TraceReport& operator=(const TraceReport&) = delete;

    void beginRoll(std::uint64_t number, char letter, std::uint32_t seed) override
    {
        TextReport::beginRoll(number, letter, seed);
        writeHeader();
        m_out << "  Draws:\n";
        m_dice.beginRoll();
    }
    void endRoll() override
    {
        writeDraws();
        writeHoard();
    }
    void rollFailed() override { writeDraws(); }

private:
    void writeDraws()
    {
        m_dice.endRoll();
        m_out << m_draws;
        m_draws.clear();
    }

    TreasureRoller& m_roller;
    std::string m_draws;
    DiceTrace m_dice;
};

// Each roll whole in one of the exports' forms, written at its end into a
// buffer that goes out in large writes, so a failed roll leaves nothing of
// itself behind.
class ExportReport : public CollectingReport {
public:
    ExportReport(HoardExport::Format format, std::ostream& out, const RollOptions& options)
        : m_export(format, kSiteAddress, options.split, options.pay), m_out(out)
    {
    }

    void endRoll() override
    {
        m_export.add(m_record, rolled());
        if (m_export.text().size() >= kFlushSize)
            flush();
    }
    // A document is closed after the hoards that rolled, whole.
    void rollFailed() override { finish(); }
    void finish() override
    {
        m_export.finish();
        flush();
    }

private:
    static constexpr std::size_t kFlushSize = 64 * 1024;

    void flush()
    {
        const std::string_view text = m_export.text();
        m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        m_export.clearText();
    }

    HoardExport m_export;
    std::ostream& m_out;
};

// Mean, least and greatest of one figure over all rolls.
struct Spread {
    std::int64_t sum = 0;
    std::int64_t min = std::numeric_limits<std::int64_t>::max();
    std::int64_t max = std::numeric_limits<std::int64_t>::min();

    void add(std::int64_t value)
    {
        sum += value;
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

// The figures of a summary over some rolls.
struct Summary {
    std::uint64_t rolls = 0;
    std::uint64_t magic = 0;
    Spread copper, silver, gold, platinum, gemCount, artCount;
    Spread coinCount; // shown as what the coins weigh
    // The coins as paid, where asked for: each kind, and their count.
    std::array<Spread, std::size(kCoinKinds)> paid;
    Spread paidCount;
    // In copper pieces, so every sum stays whole.
    Spread coinValue, gemValue, artValue, hoardValue;

    // `gems` and `art` are the worth of the hoard's gems and art objects in gold.
    void add(const Hoard& hoard, std::int64_t gems, std::int64_t art, PayIn pay)
    {
        if (!pay.asRolled()) {
            const CoinCounts coins = PaidCoins(hoard, pay);
            for (std::size_t kind = 0; kind < coins.size(); ++kind)
                paid[kind].add(coins[kind]);
            paidCount.add(CoinCountOf(coins));
        }
        ++rolls;
        copper.add(hoard.Copper);
        silver.add(hoard.Silver);
        gold.add(hoard.Gold);
        platinum.add(hoard.Platinum);
        gemCount.add(hoard.GemCount);
        artCount.add(hoard.ArtCount);
        coinCount.add(CoinCount(hoard));
        if (hoard.HasMagicItems)
            ++magic;
        const std::int64_t coins = CoinsInCopper(hoard);
        coinValue.add(coins);
        gemValue.add(100 * gems);
        artValue.add(100 * art);
        hoardValue.add(coins + 100 * (gems + art));
    }

    double percentWithMagic() const
    {
        return 100.0 * static_cast<double>(magic) / static_cast<double>(rolls);
    }
};

// How a figure is kept and shown.
enum class Unit {
    Count,  // whole
    Gold,   // kept in copper pieces, shown in gold
    Pounds, // kept as a count of coins, shown as what they weigh
};

// One figure of a summary: its label and where it is kept, as a member or
// as a member's element.
struct Figure {
    std::string_view label;
    Spread Summary::*spread;
    Unit unit = Unit::Count;
    std::size_t kind = 0;
    std::array<Spread, std::size(kCoinKinds)> Summary::*kinds = nullptr;

    const Spread& of(const Summary& summary) const
    {
        return kinds ? (summary.*kinds)[kind] : summary.*spread;
    }
};
constexpr Figure kCountFigures[] = {
    {"Copper", &Summary::copper},
    {"Silver", &Summary::silver},
    {"Gold", &Summary::gold},
    {"Platinum", &Summary::platinum},
    {"Gems", &Summary::gemCount},
    {"Art objects", &Summary::artCount},
    {"Coins in lb", &Summary::coinCount, Unit::Pounds},
};
constexpr Figure kPaidFigures[] = {
    {"Paid copper", nullptr, Unit::Count, 0, &Summary::paid},
    {"Paid silver", nullptr, Unit::Count, 1, &Summary::paid},
    {"Paid gold", nullptr, Unit::Count, 2, &Summary::paid},
    {"Paid platinum", nullptr, Unit::Count, 3, &Summary::paid},
    {"Paid in lb", &Summary::paidCount, Unit::Pounds},
};
constexpr Figure kValueFigures[] = {
    {"Coins", &Summary::coinValue, Unit::Gold},
    {"Gems", &Summary::gemValue, Unit::Gold},
    {"Art objects", &Summary::artValue, Unit::Gold},
    {"Whole hoard", &Summary::hoardValue, Unit::Gold},
};

// Mean, least and greatest of a figure over the summary's rolls, as shown:
// the mean to two decimals, counts whole, values in gold as gold is
// written, weights in pounds as they are.
std::array<std::string, 3> spreadTexts(const Summary& summary, const Figure& figure)
{
    const Spread& spread = figure.of(summary);
    char buffer[32];
    const double mean = static_cast<double>(spread.sum) / static_cast<double>(summary.rolls);
    switch (figure.unit) {
    case Unit::Gold:
        return {std::string(fixed2(mean / 100.0, buffer)),
                std::string(fixed2(static_cast<double>(spread.min) / 100.0, buffer)),
                std::string(fixed2(static_cast<double>(spread.max) / 100.0, buffer))};
    case Unit::Pounds:
        return {std::string(fixed2(mean / kCoinsPerPound, buffer)), PoundsText(spread.min),
                PoundsText(spread.max)};
    case Unit::Count:
        break;
    }
    return {std::string(fixed2(mean, buffer)), NumberText(spread.min), NumberText(spread.max)};
}

// Sums as the rolls go and prints once at the end: over all rolls, or with
// --by-type over each letter's. It runs for a million hoards at a time, so
// nothing here allocates or copies per line.
class StatsReport : public RollReport {
public:
    StatsReport(const RollOptions& options, std::ostream& out)
        : m_options(options), m_out(out), m_current(&m_summaries[0])
    {
    }

    void removeAllLines(LineList list) override
    {
        (list == LineList::GemsListMemo ? m_gems : m_art) = 0;
    }
    void appendGem(const Gem& gem) override { m_gems += gem.Value; }
    void appendArtObject(const ArtObject& artObject) override { m_art += artObject.Value; }
    void showHoard(const Hoard& hoard) override
    {
        m_current->add(hoard, m_gems, m_art, m_options.pay);
    }

    void beginRoll(std::uint64_t, char letter, std::uint32_t) override
    {
        if (m_options.byType)
            m_current = &m_summaries[static_cast<std::size_t>(letter - 'A')];
    }
    void endRoll() override {}

    void finish() override
    {
        if (m_options.byType)
            writeByType();
        else
            writeSummary(m_summaries[0]);
        m_out << "\nCoins count 1 platinum as 5 gold, 10 silver as 1 gold and 100 copper as 1 "
                 "gold,\nand weigh 1 lb for every 10.\n";
        if (!m_options.pay.asRolled())
            m_out << "The paid rows pay each hoard's coins in " << PayInText(m_options.pay)
                  << ".\n";
    }

private:
    static constexpr std::size_t kLabelWidth = 14;
    static constexpr std::size_t kColumnWidth = 11;
    // By type: "Art objects mean" and a blank, then as many letters' columns
    // as fit 80.
    static constexpr std::size_t kTypeLabelWidth = 17;
    static constexpr std::size_t kTypeColumns = 5;

    void writeTitle(std::string_view title, std::uint64_t rolls)
    {
        constexpr std::size_t kShownLetters = 40;
        const std::string& sequence = m_options.sequence;
        m_out << title << NumberText(rolls) << (rolls == 1 ? " roll: " : " rolls: ")
              << (sequence.size() == 1 ? "type " : "types ")
              << std::string_view(sequence).substr(0, kShownLetters)
              << (sequence.size() > kShownLetters ? "..." : "") << ", "
              << NumberText(m_options.count) << (m_options.count == 1 ? " time" : " times")
              << ", seed " << NumberText(m_options.seed)
              << (m_options.randomSeed ? " (random)" : "") << "\n\n";
    }

    void writeSummary(const Summary& summary)
    {
        writeTitle("Summary of ", summary.rolls);
        writeColumns("Per hoard");
        for (const Figure& figure : kCountFigures)
            writeSpreadRow(figure.label, spreadTexts(summary, figure));
        if (!m_options.pay.asRolled())
            for (const Figure& figure : kPaidFigures)
                writeSpreadRow(figure.label, spreadTexts(summary, figure));
        char buffer[32];
        writeLabel(m_out, "", "Magic items", kLabelWidth);
        m_out << fixed2(summary.percentWithMagic(), buffer) << "% of hoards ("
              << NumberText(summary.magic) << " of " << NumberText(summary.rolls) << ")\n\n";

        writeColumns("Value in gold");
        for (const Figure& figure : kValueFigures)
            writeSpreadRow(figure.label, spreadTexts(summary, figure));
    }

    void writeColumns(std::string_view title)
    {
        writeLabel(m_out, "", title, kLabelWidth);
        writeRight(m_out, "mean", kColumnWidth);
        writeRight(m_out, "min", kColumnWidth);
        writeRight(m_out, "max", kColumnWidth);
        m_out << '\n';
    }

    void writeSpreadRow(std::string_view label, const std::array<std::string, 3>& texts)
    {
        writeLabel(m_out, "", label, kLabelWidth);
        for (const std::string& text : texts)
            writeRight(m_out, text, kColumnWidth);
        m_out << '\n';
    }

    // The summaries of the letters side by side, in the order first given,
    // the rows the figures of one summary.
    void writeByType()
    {
        std::string letters;
        std::uint64_t rolls = 0;
        for (const char letter : m_options.sequence) {
            if (letters.find(letter) == std::string::npos) {
                letters += letter;
                rolls += summaryOf(letter).rolls;
            }
        }
        writeTitle("Summary by type of ", rolls);
        for (std::size_t first = 0; first < letters.size(); first += kTypeColumns) {
            if (first > 0)
                m_out << '\n';
            writeTypeBlock(std::string_view(letters).substr(first, kTypeColumns));
        }
    }

    void writeTypeBlock(std::string_view letters)
    {
        // A row: its label, then the text of each letter's column.
        const auto row = [&](std::string_view label, auto&& text) {
            writeLabel(m_out, "", label, kTypeLabelWidth);
            for (const char letter : letters)
                writeRight(m_out, text(letter, summaryOf(letter)), kColumnWidth);
            m_out << '\n';
        };
        const auto spreadRows = [&](const Figure& figure) {
            static constexpr std::string_view kStatistics[] = {"mean", "min", "max"};
            for (std::size_t i = 0; i < std::size(kStatistics); ++i)
                row(std::string(figure.label) + " " + std::string(kStatistics[i]),
                    [&](char, const Summary& summary) { return spreadTexts(summary, figure)[i]; });
        };

        row("Type", [](char letter, const Summary&) { return std::string(1, letter); });
        row("Rolls", [](char, const Summary& summary) { return NumberText(summary.rolls); });
        m_out << "\nPer hoard\n";
        for (const Figure& figure : kCountFigures)
            spreadRows(figure);
        if (!m_options.pay.asRolled())
            for (const Figure& figure : kPaidFigures)
                spreadRows(figure);
        row("Magic items %", [](char, const Summary& summary) {
            char buffer[32];
            return std::string(fixed2(summary.percentWithMagic(), buffer));
        });
        m_out << "\nValue in gold\n";
        for (const Figure& figure : kValueFigures)
            spreadRows(figure);
    }

    Summary& summaryOf(char letter) { return m_summaries[static_cast<std::size_t>(letter - 'A')]; }

    const RollOptions& m_options;
    std::ostream& m_out;
    // The worth of the roll in progress, in gold.
    std::int64_t m_gems = 0;
    std::int64_t m_art = 0;
    // One per letter with --by-type; else all rolls count in the first.
    std::array<Summary, 26> m_summaries;
    Summary* m_current;
};

} // namespace

std::unique_ptr<RollReport> makeReport(const RollOptions& options, TreasureRoller& roller,
                                       std::ostream& out)
{
    switch (options.mode) {
    case OutputMode::Json:
        return std::make_unique<ExportReport>(HoardExport::Format::JsonLines, out, options);
    case OutputMode::Markdown:
        return std::make_unique<ExportReport>(HoardExport::Format::Markdown, out, options);
    case OutputMode::Csv:
        return std::make_unique<ExportReport>(HoardExport::Format::Csv, out, options);
    case OutputMode::Html:
        return std::make_unique<ExportReport>(HoardExport::Format::Html, out, options);
    case OutputMode::Foundry:
        return std::make_unique<ExportReport>(HoardExport::Format::FoundryJournal, out, options);
    case OutputMode::Stats:
        return std::make_unique<StatsReport>(options, out);
    case OutputMode::Trace:
        return std::make_unique<TraceReport>(roller, out, options);
    case OutputMode::Text:
        break;
    }
    return std::make_unique<TextReport>(out, options);
}

} // namespace gildmere::cli
