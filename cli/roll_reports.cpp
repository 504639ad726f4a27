#include "cli/roll_reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// RapidJSON scans strings for what needs escaping 16 bytes at a time where
// SSE2 is there, as on every x86-64.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "art/art_objects.h"
#include "engine/gold_line.h"
#include "engine/roll_trace.h"
#include "roll/treasure_roller.h"

namespace gildmere::cli {
namespace {

constexpr std::string_view kLinePrefix = "\u00BB ";

// Left-aligned labels, so every value of a block starts in one column.
void writeLabel(std::ostream& out, std::string_view indent, std::string_view label,
                std::size_t width)
{
    out << indent << label;
    for (std::size_t i = label.size(); i < width; ++i)
        out << ' ';
}

void writeRight(std::ostream& out, std::string_view text, std::size_t width)
{
    for (std::size_t i = text.size(); i < width; ++i)
        out << ' ';
    out << text;
}

std::string_view fixed2(double value, char (&buffer)[32])
{
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

template <typename Integer>
std::string_view digits(Integer value, char (&buffer)[32])
{
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// The hoard as a game master reads it: numbers in one column, then the
// window's gem and art lines unchanged.
class TextReport : public RollReport {
public:
    TextReport(TreasureRoller& roller, std::ostream& out) : m_roller(roller), m_out(out) {}

    void removeAllLines(LineList list) override
    {
        if (list == LineList::GemsListMemo) {
            m_gemLines.clear();
            m_gemGold = 0;
        } else {
            m_artLines.clear();
            m_artGold = 0;
        }
    }
    void appendLine(LineList list, std::string_view line) override
    {
        if (list == LineList::GemsListMemo) {
            m_gemLines.append("    ").append(line).push_back('\n');
            m_gemGold += m_roller.gems().GemValue;
        } else {
            m_artLines.append("    ").append(line).push_back('\n');
            m_artGold += readArtLine(line).value;
        }
    }
    // The numbers are read from the hoard: the window's blank for 0 would
    // read as a missing value on paper.
    void setText(TextField, std::string_view) override {}

    void beginRoll(std::uint64_t number, char letter) override
    {
        m_number = number;
        m_letter = letter;
    }
    void endRoll() override
    {
        writeHeader();
        writeHoard();
    }

protected:
    void writeHeader()
    {
        if (m_number > 1)
            m_out << '\n';
        m_out << "Roll " << m_number << ": type " << m_letter << '\n';
    }

    void writeHoard()
    {
        const Hoard& hoard = m_roller.hoard();
        const std::pair<std::string_view, std::uint16_t> counts[] = {
            {"Copper", hoard.Copper},     {"Silver", hoard.Silver}, {"Gold", hoard.Gold},
            {"Platinum", hoard.Platinum}, {"Gems", hoard.GemCount}, {"Art objects", hoard.ArtCount},
        };
        char buffer[32];
        for (const auto& [label, value] : counts) {
            writeLabel(m_out, "  ", label, kLabelWidth);
            writeRight(m_out, digits(value, buffer), kNumberWidth);
            m_out << '\n';
        }
        writeLabel(m_out, "  ", "Magic items", kLabelWidth);
        m_out << hoard.MagicItems << '\n';
        if (!m_gemLines.empty())
            m_out << "  Gems (" << m_gemGold << " gold in all):\n" << m_gemLines;
        if (!m_artLines.empty())
            m_out << "  Art objects (" << m_artGold << " gold in all):\n" << m_artLines;
    }

    static constexpr std::size_t kLabelWidth = 13;
    static constexpr std::size_t kNumberWidth = 5; // the largest count is 20000

    TreasureRoller& m_roller;
    std::ostream& m_out;
    std::uint64_t m_number = 0;
    char m_letter = ' ';

private:
    // Kept between rolls so their capacity is reused.
    std::string m_gemLines;
    std::string m_artLines;
    std::int64_t m_gemGold = 0;
    std::int64_t m_artGold = 0;
};

// The text report with every chance test and die written as it happens.
class TraceReport : public TextReport, public RollTrace {
public:
    TraceReport(TreasureRoller& roller, std::ostream& out) : TextReport(roller, out)
    {
        roller.setTrace(this);
    }
    ~TraceReport() override { m_roller.setTrace(nullptr); }
    TraceReport(const TraceReport&) = delete;
    TraceReport& operator=(const TraceReport&) = delete;

    void beginRoll(std::uint64_t number, char letter) override
    {
        TextReport::beginRoll(number, letter);
        writeHeader();
        m_out << "  Draws:\n";
        m_gems = 0;
        m_artObjects = 0;
    }
    void endRoll() override
    {
        closeLine();
        writeHoard();
    }
    void rollFailed() override { closeLine(); }

    void chanceTest(std::string_view portion, int chance, int roll, bool passed) override
    {
        closeLine();
        writeLabel(m_out, "    ", portion, kLabelWidth);
        char buffer[32];
        m_out << "d100 = ";
        writeRight(m_out, digits(roll, buffer), 3);
        if (chance <= 0)
            m_out << ", no chance";
        else if (chance >= 100)
            m_out << ", always";
        else
            m_out << ", needs " << chance << " or less";
        m_out << (passed ? ": yes" : ": no");
        m_lineOpen = true;
    }

    void portionDice(std::string_view, int dice, int sides, std::span<const std::uint8_t> faces,
                     int multiplier, int value) override
    {
        // Always right after its passed chance test, on the same line.
        m_out << "; ";
        writeDice(dice, sides, faces, multiplier, value);
    }

    void gem(int classRoll, int gemClass, std::uint32_t stoneRange, std::uint32_t stoneDraw,
             int variation, int raise, int cut, int value) override
    {
        closeLine();
        writeItemLabel("Gem ", ++m_gems);
        m_out << "class d100 = " << classRoll << ": " << m_roller.catalogue().GemClassName(gemClass)
              << ", stone d" << (stoneRange - 1) << " = " << stoneDraw;
        if (stoneDraw == 0)
            m_out << " (counts as 1)";
        m_out << ": " << m_roller.gems().GetStoneName() << ", variation d6 = " << variation
              << ", raise d6 = " << raise << ", cut d4 = " << cut << ": ";
        switch (variation) {
        case 1:
            m_out << (gemClass <= 4 ? "next class up" : "plus 5000");
            break;
        case 2:
            m_out << "doubled";
            break;
        case 3:
            m_out << "raised by " << raise * 10 << '%';
            break;
        case 4:
            m_out << "cut by " << cut * 10 << '%';
            break;
        case 5:
            m_out << "halved";
            break;
        default:
            m_out << (gemClass >= 2 ? "next class down" : "minus 5");
            break;
        }
        m_out << ", worth " << value << '\n';
    }

    void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                   int multiplier, int value, int kindRoll) override
    {
        closeLine();
        writeItemLabel("Art ", ++m_artObjects);
        m_out << "band d100 = " << bandRoll << ": ";
        writeDice(dice, sides, faces, multiplier, value);
        m_out << ", kind d35 = " << kindRoll << ": ";
        if (kindRoll >= 1 && static_cast<std::size_t>(kindRoll) <= ArtKindTable.size())
            m_out << ArtKindTable[static_cast<std::size_t>(kindRoll - 1)];
        m_out << '\n';
    }

private:
    void closeLine()
    {
        if (m_lineOpen)
            m_out << '\n';
        m_lineOpen = false;
    }

    void writeItemLabel(std::string_view kind, unsigned number)
    {
        char buffer[32];
        std::string label(kind);
        label += digits(number, buffer);
        writeLabel(m_out, "    ", label, kLabelWidth);
    }

    void writeDice(int dice, int sides, std::span<const std::uint8_t> faces, int multiplier,
                   int value)
    {
        m_out << dice << 'd' << sides << " [";
        for (std::size_t i = 0; i < faces.size(); ++i)
            m_out << (i ? "+" : "") << int{faces[i]};
        m_out << ']';
        if (multiplier != 1)
            m_out << " x " << multiplier;
        m_out << " = " << value;
    }

    unsigned m_gems = 0;
    unsigned m_artObjects = 0;
    bool m_lineOpen = false;
};

// RapidJSON's writer, able to take in one copy a value that it wrote earlier
// and that was kept: its RawValue copies one byte at a time.
class JsonWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Writer::Writer;

    // A value of `type` (a key is a string) made of the pieces given to
    // append() until endValue(). The writer counts it as one value, so it
    // still places every comma and colon around it.
    void beginValue(rapidjson::Type type) { Prefix(type); }
    void append(std::string_view json)
    {
        std::memcpy(os_->Push(json.size()), json.data(), json.size());
    }
    void endValue() { EndValue(true); }
};

// A gem or art object as RapidJSON writes it with the value 0, cut at the
// two places the value stands: after "value" and in the line, which ends in
// the value and " gold.". An object of a roll is these pieces with its
// value's digits between them, so each text in it was escaped by RapidJSON,
// once for every stone and art kind; digits never need escaping.
struct ObjectJson {
    std::string head;       // {"kind":"Crown","value":
    std::string middle;     // ,"line":"» Crown worth
    std::string linePrefix; // the line up to its value, as the roll builds it

    // What follows the value in the line and closes the object, as the writer
    // leaves it (checked as each stone's or kind's object is made).
    static constexpr std::string_view kLineEnd = " gold.";
    static constexpr std::string_view kEnd = " gold.\"}";

    using Text = std::pair<std::string_view, std::string_view>; // key, text

    // `texts` are the members before "value".
    ObjectJson(std::span<const Text> texts, std::string_view prefix) : linePrefix(prefix)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        for (const auto& [name, text] : texts) {
            writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        }
        writer.Key("value");
        writer.Int(0);
        const std::size_t valueAt = buffer.GetSize() - 1;
        writer.Key("line");
        const std::string line = linePrefix + "0" + std::string(kLineEnd);
        writer.String(line.data(), static_cast<rapidjson::SizeType>(line.size()));
        writer.EndObject();

        const std::string_view json(buffer.GetString(), buffer.GetSize());
        const std::size_t lineValueAt = json.size() - kEnd.size() - 1;
        if (json.substr(valueAt, 1) != "0" || json.substr(lineValueAt, 1) != "0" ||
            !json.ends_with(kEnd))
            throw std::logic_error("unexpected JSON of an object: " + std::string(json));
        head = json.substr(0, valueAt);
        middle = json.substr(valueAt + 1, lineValueAt - valueAt - 1);
    }

    // Whether `line` is the one this object's JSON shows for that value.
    bool shows(std::string_view line, std::string_view digits) const
    {
        return line.size() == linePrefix.size() + digits.size() + kLineEnd.size() &&
               line.starts_with(linePrefix) &&
               line.substr(linePrefix.size(), digits.size()) == digits && line.ends_with(kLineEnd);
    }
};

// One JSON object per roll, one roll per line. A roll is written whole at
// its end, by RapidJSON's writer into a buffer that goes out in large
// writes, so a failed roll leaves nothing of itself behind.
class JsonReport : public RollReport {
public:
    JsonReport(TreasureRoller& roller, std::ostream& out) : m_roller(roller), m_out(out) {}

    void removeAllLines(LineList list) override { items(list).clear(); }
    void appendLine(LineList list, std::string_view line) override
    {
        Item item;
        std::int64_t value = 0;
        if (list == LineList::GemsListMemo) {
            // The current gem is the one this line shows.
            const GemGenerator& gem = m_roller.gems();
            item.json = &gemJson(gem);
            value = gem.GemValue;
        } else {
            const ArtLine art = readArtLine(line);
            item.json = &artJson(art.kind);
            value = art.value;
        }
        char* const digits = item.digits.bytes.data();
        const char* const end = std::to_chars(digits, digits + kDigits, value).ptr;
        item.digits.size = static_cast<std::uint8_t>(end - digits);
        if (!item.json->shows(line, item.digits.view()))
            throw std::runtime_error("unexpected line: " + std::string(line));
        items(list).push_back(item);
    }
    void setText(TextField, std::string_view) override {}

    void beginRoll(std::uint64_t, char letter) override { m_letter = letter; }
    void endRoll() override
    {
        const Hoard& hoard = m_roller.hoard();
        JsonWriter& w = m_writer;
        w.Reset(m_buffer);
        w.StartObject();
        member("type", std::string_view(&m_letter, 1));
        const std::pair<std::string_view, std::uint16_t> counts[] = {
            {"copper", hoard.Copper},       {"silver", hoard.Silver},
            {"gold", hoard.Gold},           {"platinum", hoard.Platinum},
            {"gem_count", hoard.GemCount}, {"art_count", hoard.ArtCount},
        };
        for (const auto& [name, value] : counts) {
            key(name);
            w.Uint(value);
        }
        member("magic_items", hoard.MagicItems);
        key("gems");
        writeItems(m_gems);
        key("art_objects");
        writeItems(m_art);
        w.EndObject();
        m_buffer.Put('\n'); // JSON Lines: one value a line
        if (m_buffer.GetSize() >= kFlushSize)
            flush();
    }
    void rollFailed() override { flush(); }
    void finish() override { flush(); }

private:
    static constexpr std::size_t kFlushSize = 64 * 1024;
    static constexpr std::size_t kDigits = 20; // any 64-bit value

    struct Item {
        const ObjectJson* json = nullptr;
        PaddedText<kDigits> digits; // the value
    };

    void writeItems(const std::vector<Item>& items)
    {
        JsonWriter& w = m_writer;
        w.StartArray();
        for (const Item& item : items) {
            w.beginValue(rapidjson::kObjectType);
            w.append(item.json->head);
            w.append(item.digits.view());
            w.append(item.json->middle);
            w.append(item.digits.view());
            w.append(ObjectJson::kEnd);
            w.endValue();
        }
        w.EndArray();
    }

    // The current gem's object, made once for each of the 56 stones.
    const ObjectJson& gemJson(const GemGenerator& gem)
    {
        auto& json = m_gemJson[gem.GemClass % m_gemJson.size()][gem.StoneType % 16];
        if (!json) {
            const ObjectJson::Text texts[] = {{"stone", gem.GetStoneName()},
                                              {"description", gem.GetStoneDescription()},
                                              {"class", gem.GetGemClass()}};
            json.emplace(texts,
                         m_roller.catalogue().GemLinePrefix(gem.GemClass, gem.StoneType).view());
        }
        return *json;
    }
    // An art kind's object, made once for each kind.
    const ObjectJson& artJson(std::string_view kind)
    {
        auto found = m_artJson.find(kind);
        if (found == m_artJson.end()) {
            const ObjectJson::Text texts[] = {{"kind", kind}};
            const std::string prefix = std::string(kLinePrefix) + std::string(kind) + " worth ";
            found = m_artJson.try_emplace(std::string(kind), texts, prefix).first;
        }
        return found->second;
    }
    std::vector<Item>& items(LineList list)
    {
        return list == LineList::GemsListMemo ? m_gems : m_art;
    }

    void key(std::string_view name)
    {
        m_writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void member(std::string_view name, std::string_view value)
    {
        key(name);
        m_writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }

    void flush()
    {
        m_out.write(m_buffer.GetString(), static_cast<std::streamsize>(m_buffer.GetSize()));
        m_buffer.Clear();
    }

    TreasureRoller& m_roller;
    std::ostream& m_out;
    char m_letter = ' ';
    // Kept between rolls so their capacity is reused.
    std::vector<Item> m_gems;
    std::vector<Item> m_art;
    // Objects are made on first use and never move: items point to them.
    std::array<std::array<std::optional<ObjectJson>, 16>, GemCatalogue::kClassCount + 1> m_gemJson;
    std::map<std::string, ObjectJson, std::less<>> m_artJson;
    rapidjson::StringBuffer m_buffer;
    JsonWriter m_writer{m_buffer};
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
    StatsReport(const RollOptions& options, TreasureRoller& roller, std::ostream& out)
        : m_options(options), m_roller(roller), m_out(out)
    {
    }

    // The rolls build no text for it: the worth of their gems and art
    // objects comes from the roller.
    bool keepsText() const override { return false; }
    void removeAllLines(LineList) override {}
    void appendLine(LineList, std::string_view) override {}
    void setText(TextField, std::string_view) override {}

    void beginRoll(std::uint64_t, char) override {}
    void endRoll() override
    {
        const Hoard& hoard = m_roller.hoard();
        ++m_rolls;
        m_copper.add(hoard.Copper);
        m_silver.add(hoard.Silver);
        m_gold.add(hoard.Gold);
        m_platinum.add(hoard.Platinum);
        m_gemCount.add(hoard.GemCount);
        m_artCount.add(hoard.ArtCount);
        if (hoard.MagicItems != "No")
            ++m_magic;
        // In copper pieces, so every sum stays whole.
        const std::int64_t coins = std::int64_t{hoard.Copper} + 10 * std::int64_t{hoard.Silver} +
                                   100 * std::int64_t{hoard.Gold} +
                                   500 * std::int64_t{hoard.Platinum};
        const std::int64_t gems = m_roller.gemGold();
        const std::int64_t art = m_roller.artGold();
        m_coinValue.add(coins);
        m_gemValue.add(100 * gems);
        m_artValue.add(100 * art);
        m_hoardValue.add(coins + 100 * (gems + art));
    }

    void finish() override
    {
        constexpr std::size_t kShownLetters = 40;
        const std::string& sequence = m_options.sequence;
        m_out << "Summary of " << m_rolls << (m_rolls == 1 ? " roll: " : " rolls: ")
              << (sequence.size() == 1 ? "type " : "types ")
              << std::string_view(sequence).substr(0, kShownLetters)
              << (sequence.size() > kShownLetters ? "..." : "") << ", " << m_options.count
              << (m_options.count == 1 ? " time" : " times") << ", seed " << m_options.seed
              << "\n\n";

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
              << "% of hoards (" << m_magic << " of " << m_rolls << ")\n\n";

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
        writeRight(m_out, digits(spread.min, buffer), kColumnWidth);
        writeRight(m_out, digits(spread.max, buffer), kColumnWidth);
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
    TreasureRoller& m_roller;
    std::ostream& m_out;
    std::uint64_t m_rolls = 0;
    std::uint64_t m_magic = 0;
    Spread m_copper, m_silver, m_gold, m_platinum, m_gemCount, m_artCount;
    Spread m_coinValue, m_gemValue, m_artValue, m_hoardValue;
};

} // namespace

ArtLine readArtLine(std::string_view line)
{
    constexpr std::string_view worth = " worth ";
    constexpr std::string_view gold = " gold.";
    constexpr std::size_t kMaxDigits = 9; // keeps the value within 32 bits
    // Read from the end, where the value stands at a fixed place.
    std::size_t at = line.ends_with(gold) ? line.size() - gold.size() : 0;
    const std::size_t digitsEnd = at;
    ArtLine art;
    for (std::uint32_t scale = 1; at > 0 && digitsEnd - at < kMaxDigits; scale *= 10) {
        const char c = line[at - 1];
        if (c < '0' || c > '9')
            break;
        art.value += static_cast<std::uint32_t>(c - '0') * scale;
        --at;
    }
    const std::string_view head = line.substr(0, at);
    if (at == digitsEnd || !head.ends_with(worth) || !head.starts_with(kLinePrefix) ||
        head.size() < kLinePrefix.size() + worth.size())
        throw std::runtime_error("unexpected art line: " + std::string(line));
    art.kind = head.substr(kLinePrefix.size(), head.size() - worth.size() - kLinePrefix.size());
    return art;
}

std::unique_ptr<RollReport> makeReport(const RollOptions& options, TreasureRoller& roller,
                                       std::ostream& out)
{
    switch (options.mode) {
    case OutputMode::Json:
        return std::make_unique<JsonReport>(roller, out);
    case OutputMode::Stats:
        return std::make_unique<StatsReport>(options, roller, out);
    case OutputMode::Trace:
        return std::make_unique<TraceReport>(roller, out);
    case OutputMode::Text:
        break;
    }
    return std::make_unique<TextReport>(roller, out);
}

} // namespace gildmere::cli
