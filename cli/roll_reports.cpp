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
    TextReport(std::ostream& out, int split) : m_out(out), m_split(split) {}

    void endRoll() override
    {
        writeHeader();
        writeHoard();
    }

protected:
    void writeHeader()
    {
        if (m_record.number > 1)
            m_out << '\n';
        m_out << "Roll " << numberText(m_record.number) << ": type " << m_record.letter << '\n';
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
            writeRight(m_out, numberText(value), kNumberWidth);
            m_out << '\n';
        }
        writeLabel(m_out, "  ", "Magic items", kReportLabelWidth);
        m_out << hoard.MagicItems << '\n';
        if (!rolled().gems.empty()) {
            m_out << "  Gems (" << numberText(worth.gems) << " gold in all):\n";
            for (const Gem& gem : rolled().gems)
                m_out << "    " << m_text.gemLine(gem) << '\n';
        }
        if (!rolled().artObjects.empty()) {
            m_out << "  Art objects (" << numberText(worth.artObjects) << " gold in all):\n";
            for (const ArtObject& artObject : rolled().artObjects)
                m_out << "    " << m_text.artLine(artObject) << '\n';
        }
        m_out << "  " << WorthLine(worth) << '\n';
        if (m_split > 0) {
            std::string split;
            AppendSplitText(split, SplitHoard(rolled(), m_split), "  ");
            m_out << split;
        }
    }

    static constexpr std::size_t kNumberWidth = 5; // the largest count is 20000

    std::ostream& m_out;

private:
    int m_split;
    HoardText m_text;
};

// The text report with every chance test and die written as it happens.
class TraceReport : public TextReport {
public:
    TraceReport(TreasureRoller& roller, std::ostream& out, int split)
        : TextReport(out, split), m_roller(roller), m_dice(m_draws, "    ")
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
    ExportReport(HoardExport::Format format, std::ostream& out)
        : m_export(format, kSiteAddress), m_out(out)
    {
    }

    void endRoll() override
    {
        m_export.add(m_record, rolled());
        if (m_export.text().size() >= kFlushSize)
            flush();
    }
    void rollFailed() override { flush(); }
    void finish() override { flush(); }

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

// Sums as the rolls go and prints once at the end. It runs for a million
// hoards at a time, so nothing here allocates or copies per line.
class StatsReport : public RollReport {
public:
    StatsReport(const RollOptions& options, std::ostream& out) : m_options(options), m_out(out) {}

    void removeAllLines(LineList list) override
    {
        (list == LineList::GemsListMemo ? m_gems : m_art) = 0;
    }
    void appendGem(const Gem& gem) override { m_gems += gem.Value; }
    void appendArtObject(const ArtObject& artObject) override { m_art += artObject.Value; }
    void showHoard(const Hoard& hoard) override
    {
        ++m_rolls;
        m_copper.add(hoard.Copper);
        m_silver.add(hoard.Silver);
        m_gold.add(hoard.Gold);
        m_platinum.add(hoard.Platinum);
        m_gemCount.add(hoard.GemCount);
        m_artCount.add(hoard.ArtCount);
        if (hoard.HasMagicItems)
            ++m_magic;
        // In copper pieces, so every sum stays whole.
        const std::int64_t coins = CoinsInCopper(hoard);
        m_coinValue.add(coins);
        m_gemValue.add(100 * m_gems);
        m_artValue.add(100 * m_art);
        m_hoardValue.add(coins + 100 * (m_gems + m_art));
    }

    void beginRoll(std::uint64_t, char, std::uint32_t) override {}
    void endRoll() override {}

    void finish() override
    {
        constexpr std::size_t kShownLetters = 40;
        const std::string& sequence = m_options.sequence;
        m_out << "Summary of " << numberText(m_rolls) << (m_rolls == 1 ? " roll: " : " rolls: ")
              << (sequence.size() == 1 ? "type " : "types ")
              << std::string_view(sequence).substr(0, kShownLetters)
              << (sequence.size() > kShownLetters ? "..." : "") << ", "
              << numberText(m_options.count) << (m_options.count == 1 ? " time" : " times")
              << ", seed " << numberText(m_options.seed) << "\n\n";

        writeColumns("Per hoard");
        writeCountRow("Copper", m_copper);
        writeCountRow("Silver", m_silver);
        writeCountRow("Gold", m_gold);
        writeCountRow("Platinum", m_platinum);
        writeCountRow("Gems", m_gemCount);
        writeCountRow("Art objects", m_artCount);
        char buffer[32];
        writeLabel(m_out, "", "Magic items", kLabelWidth);
        m_out << fixed2(100.0 * static_cast<double>(m_magic) / static_cast<double>(m_rolls), buffer)
              << "% of hoards (" << numberText(m_magic) << " of " << numberText(m_rolls) << ")\n\n";

        writeColumns("Value in gold");
        writeValueRow("Coins", m_coinValue);
        writeValueRow("Gems", m_gemValue);
        writeValueRow("Art objects", m_artValue);
        writeValueRow("Whole hoard", m_hoardValue);
        m_out << "\nCoins count 1 platinum as 5 gold, 10 silver as 1 gold and 100 copper as 1 "
                 "gold.\n";
    }

private:
    static constexpr std::size_t kLabelWidth = 14;
    static constexpr std::size_t kColumnWidth = 11;

    void writeColumns(std::string_view title)
    {
        writeLabel(m_out, "", title, kLabelWidth);
        writeRight(m_out, "mean", kColumnWidth);
        writeRight(m_out, "min", kColumnWidth);
        writeRight(m_out, "max", kColumnWidth);
        m_out << '\n';
    }

    double mean(const Spread& spread) const
    {
        return static_cast<double>(spread.sum) / static_cast<double>(m_rolls);
    }

    void writeCountRow(std::string_view label, const Spread& spread)
    {
        char buffer[32];
        writeLabel(m_out, "", label, kLabelWidth);
        writeRight(m_out, fixed2(mean(spread), buffer), kColumnWidth);
        writeRight(m_out, numberText(spread.min), kColumnWidth);
        writeRight(m_out, numberText(spread.max), kColumnWidth);
        m_out << '\n';
    }

    // `spread` is in copper pieces.
    void writeValueRow(std::string_view label, const Spread& spread)
    {
        char buffer[32];
        writeLabel(m_out, "", label, kLabelWidth);
        writeRight(m_out, fixed2(mean(spread) / 100.0, buffer), kColumnWidth);
        writeRight(m_out, fixed2(static_cast<double>(spread.min) / 100.0, buffer), kColumnWidth);
        writeRight(m_out, fixed2(static_cast<double>(spread.max) / 100.0, buffer), kColumnWidth);
        m_out << '\n';
    }

    const RollOptions& m_options;
    std::ostream& m_out;
    // The worth of the roll in progress, in gold.
    std::int64_t m_gems = 0;
    std::int64_t m_art = 0;
    std::uint64_t m_rolls = 0;
    std::uint64_t m_magic = 0;
    Spread m_copper, m_silver, m_gold, m_platinum, m_gemCount, m_artCount;
    Spread m_coinValue, m_gemValue, m_artValue, m_hoardValue;
};

} // namespace

std::unique_ptr<RollReport> makeReport(const RollOptions& options, TreasureRoller& roller,
                                       std::ostream& out)
{
    switch (options.mode) {
    case OutputMode::Json:
        return std::make_unique<ExportReport>(HoardExport::Format::JsonLines, out);
    case OutputMode::Markdown:
        return std::make_unique<ExportReport>(HoardExport::Format::Markdown, out);
    case OutputMode::Csv:
        return std::make_unique<ExportReport>(HoardExport::Format::Csv, out);
    case OutputMode::Stats:
        return std::make_unique<StatsReport>(options, out);
    case OutputMode::Trace:
        return std::make_unique<TraceReport>(roller, out, options.split);
    case OutputMode::Text:
        break;
    }
    return std::make_unique<TextReport>(out, options.split);
}

} // namespace gildmere::cli
