#include "web/page_binding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/range_error.h"
#include "exports/dice_trace.h"
#include "exports/hoard_exports.h"
#include "exports/hoard_split.h"
#include "exports/replay_link.h"
#include "layout/accessibility.h"
#include "layout/pending_lines.h"
#include "layout/window_layout.h"
#include "roll/hoard_text.h"
#include "roll/rolled_hoard.h"
#include "roll/treasure_roller.h"
#include "web/roll_table.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define GILDMERE_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define GILDMERE_EXPORT
#endif

namespace gildmere::web {
namespace {

constexpr std::size_t kFieldCount = kTextFieldCount;
constexpr std::size_t kListCount = kLineListCount;
constexpr std::size_t kOutputCount = kFieldCount + kListCount;

// The nine outputs as texts, in the order of the controls that show them.
// The page copies only those that changed, after the presses, so a long run
// of presses from a link touches each control once.
class PageOutputs final : public TextOutputs {
public:
    PageOutputs()
    {
        std::size_t next = 0;
        for (const layout::Control& control : layout::controls()) {
            if (control.showsField)
                m_fieldOutput[static_cast<std::size_t>(*control.showsField)] = next;
            else if (control.showsList)
                m_listOutput[static_cast<std::size_t>(*control.showsList)] = next;
            else
                continue;
            m_outputs[next++].control = control.name;
        }
    }

    void removeAllLines(LineList list) override { m_pending.removeAllLines(list); }
    void appendLine(LineList list, std::string_view line) override
    {
        m_pending.appendLine(list, line);
    }

    // The lines gathered since the last call, into the lists' texts.
    void showLines()
    {
        m_pending.showAll(
            [this](LineList list, layout::PendingLines::Change change, const std::string& text) {
                if (change == layout::PendingLines::Change::None)
                    return;
                const std::size_t output = m_listOutput[static_cast<std::size_t>(list)];
                m_pending.apply(m_outputs[output].text, change, text);
                m_changed |= 1u << output;
            });
    }

    void setText(TextField field, std::string_view text) override
    {
        const std::size_t index = m_fieldOutput[static_cast<std::size_t>(field)];
        m_outputs[index].text.assign(text);
        m_changed |= 1u << index;
    }

    // Each field's text, in TextField order.
    std::array<std::string, kFieldCount> fieldTexts() const
    {
        std::array<std::string, kFieldCount> texts;
        for (std::size_t field = 0; field < kFieldCount; ++field)
            texts[field] = m_outputs[m_fieldOutput[field]].text;
        return texts;
    }

    const std::string& control(std::size_t output) const { return m_outputs[output].control; }
    const std::string& text(std::size_t output) const { return m_outputs[output].text; }

    std::uint32_t takeChanges() { return std::exchange(m_changed, 0u); }

private:
    struct Output {
        std::string control;
        std::string text;
    };

    std::array<Output, kOutputCount> m_outputs;
    std::array<std::size_t, kFieldCount> m_fieldOutput{};
    std::array<std::size_t, kListCount> m_listOutput{};
    std::uint32_t m_changed = 0;
    layout::PendingLines m_pending{"\n"};
};

// One hoard rolled again on a roller of its own, so the window's run and
// its random state are not touched: its values and the texts about it.
struct Description {
    std::array<std::string, kGildmerePaidLine + 1> parts;

    bool rollAgain(std::uint32_t seed, int letter, int shares, PayIn pay, std::string& error)
    {
        for (std::string& part : parts)
            part.clear();
        if (!rolled(seed, letter, error, &parts[kGildmereDice])) {
            parts[kGildmereDice].clear();
            return false;
        }
        const HoardWorth worth = WorthOf(values.rolled);
        parts[kGildmereWorthLine] = WorthLine(worth);
        parts[kGildmereTotalGold] = GoldText(worth.totalCopper());
        parts[kGildmereTotalCopper] = std::to_string(worth.totalCopper());
        parts[kGildmereCoinWeight] = CoinWeightLine(values.rolled.hoard);
        if (shares >= kMinShares && shares <= kMaxShares)
            AppendSplitText(parts[kGildmereSplit], SplitHoard(values.rolled, shares, pay), "");
        if (!pay.asRolled())
            parts[kGildmerePaidLine] = PaidLine(values.rolled.hoard, pay);
        return true;
    }

    // Rolls the hoard into `values`, and its draws into `dice` where given.
    bool rolled(std::uint32_t seed, int letter, std::string& error, std::string* dice = nullptr)
    {
        if (letter < 'A' || letter > 'Z') {
            error = "A hoard's type is a letter from A to Z.";
            stateAfter = seed;
            return false;
        }
        TreasureRoller roller(seed, rollTable());
        std::optional<DiceTrace> trace;
        if (dice) {
            roller.setTrace(&trace.emplace(*dice, ""));
            trace->beginRoll();
        }
        try {
            roller.Roll(static_cast<char>(letter), values);
        } catch (const std::exception& raised) {
            error = ShownMessage(raised);
            stateAfter = roller.random().state();
            return false;
        }
        stateAfter = roller.random().state();
        if (trace)
            trace->endRoll();
        return true;
    }

    HoardCollector values;
    std::uint32_t stateAfter = 0; // the random state where the last roll ended
};

// Shares outside 2 to 12 split nothing, as in gildmere_describe: the
// export's own check would throw, and nothing here catches.
int sharesOrNone(int shares)
{
    return shares >= kMinShares && shares <= kMaxShares ? shares : 0;
}

// The export being written, in the form the page asked for.
struct Export {
    std::optional<HoardExport> hoards;
    std::string text;

    void begin(int format, std::string_view site, int shares, PayIn pay)
    {
        hoards.emplace(formatOf(format), site, sharesOrNone(shares), pay);
    }

    static HoardExport::Format formatOf(int format)
    {
        switch (format) {
        case kGildmereCsv:
            return HoardExport::Format::Csv;
        case kGildmereJsonLines:
            return HoardExport::Format::JsonLines;
        case kGildmereHtml:
            return HoardExport::Format::Html;
        case kGildmereHtmlFragment:
            return HoardExport::Format::HtmlFragment;
        case kGildmereFoundry:
            return HoardExport::Format::FoundryJournal;
        default:
            return HoardExport::Format::Markdown;
        }
    }

    const char* finished()
    {
        if (hoards)
            hoards->finish();
        text.assign(hoards ? hoards->text() : std::string_view());
        return text.c_str();
    }
};

struct Run {
    std::optional<TreasureRoller> roller;
    PageOutputs outputs;
    std::array<char, kGildmereMaxPresses> presses{};
    std::string error;
    std::uint32_t linkSeed = 0;
    Description description;
    std::string textBuffer;
    Export exported;
    std::string plainName;
    std::string announcement;
    std::string totalLine;
    ReplayRequest linkRequest;
    int linkPay = -1; // the link's coins, as gildmere_link_request_pay gives them
    std::string linkNotice;
    std::string linkFragment;
    PayIn pay;
    std::string eveningHeading;
};

Run& run()
{
    static Run instance;
    if (!instance.roller)
        instance.roller.emplace(0, rollTable());
    return instance;
}

bool validOutput(int output)
{
    return output >= 0 && output < static_cast<int>(kOutputCount);
}

// `bytes` of what the script wrote from `from` on, never past what it was given.
std::string_view writtenText(int bytes, int from = 0)
{
    const std::string_view buffer = run().textBuffer;
    const std::size_t start = std::min(buffer.size(), static_cast<std::size_t>(std::max(from, 0)));
    return buffer.substr(start, static_cast<std::size_t>(std::max(bytes, 0)));
}

// An evening's number as the script gives it; none below 0.
std::uint64_t eveningNumber(int number)
{
    return static_cast<std::uint64_t>(std::max(number, 0));
}

} // namespace
} // namespace gildmere::web

using gildmere::web::run;

extern "C" {

GILDMERE_EXPORT void gildmere_start(std::uint32_t seed)
{
    auto& r = run();
    r.roller.reset();
    r.roller.emplace(seed, gildmere::web::rollTable());
    r.linkSeed = seed;
}

GILDMERE_EXPORT char* gildmere_presses()
{
    return run().presses.data();
}

GILDMERE_EXPORT int gildmere_roll(int count)
{
    auto& r = run();
    count = std::clamp(count, 0, kGildmereMaxPresses);
    // The program's own code catches nothing; this is the event loop's
    // report, which ends the press where it stood and keeps what it did.
    try {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t before = r.roller->random().state();
            r.roller->Roll(r.presses[static_cast<std::size_t>(i)], r.outputs);
            r.linkSeed = before;
        }
        r.outputs.showLines();
        return 1;
    } catch (const std::exception& error) {
        r.error = gildmere::ShownMessage(error);
    } catch (...) {
        r.error = gildmere::ShownMessage("Unknown error");
    }
    r.outputs.showLines(); // what the failed press wrote stays, as in the windows
    return 0;
}

GILDMERE_EXPORT const char* gildmere_error()
{
    return run().error.c_str();
}

GILDMERE_EXPORT std::uint32_t gildmere_link_seed()
{
    return run().linkSeed;
}

GILDMERE_EXPORT int gildmere_output_count()
{
    return static_cast<int>(gildmere::web::kOutputCount);
}

GILDMERE_EXPORT const char* gildmere_output_control(int output)
{
    return gildmere::web::validOutput(output)
               ? run().outputs.control(static_cast<std::size_t>(output)).c_str()
               : "";
}

GILDMERE_EXPORT const char* gildmere_output_text(int output)
{
    return gildmere::web::validOutput(output)
               ? run().outputs.text(static_cast<std::size_t>(output)).c_str()
               : "";
}

GILDMERE_EXPORT std::uint32_t gildmere_take_changes()
{
    return run().outputs.takeChanges();
}

// The greatest seed a link or the log may hold, so the page holds no copy.
GILDMERE_EXPORT std::uint32_t gildmere_max_seed()
{
    return gildmere::kMaxLinkSeed;
}

GILDMERE_EXPORT int gildmere_describe(std::uint32_t seed, int letter, int shares)
{
    auto& r = run();
    return r.description.rollAgain(seed, letter, shares, r.pay, r.error) ? 1 : 0;
}

GILDMERE_EXPORT const char* gildmere_described(int part)
{
    const auto& parts = run().description.parts;
    return part >= 0 && part < static_cast<int>(parts.size())
               ? parts[static_cast<std::size_t>(part)].c_str()
               : "";
}

GILDMERE_EXPORT std::uint32_t gildmere_state_after(std::uint32_t seed, int letter)
{
    auto& description = run().description;
    std::string ignored;
    description.rolled(seed, letter, ignored);
    return description.stateAfter;
}

GILDMERE_EXPORT const char* gildmere_total_line(double copper, int hoards)
{
    auto& r = run();
    r.totalLine = gildmere::EveningTotalLine(
        {static_cast<std::int64_t>(copper), static_cast<std::uint64_t>(std::max(hoards, 0))});
    return r.totalLine.c_str();
}

GILDMERE_EXPORT char* gildmere_text_buffer(int bytes)
{
    auto& buffer = run().textBuffer;
    buffer.assign(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    return buffer.data();
}

GILDMERE_EXPORT const char* gildmere_plain_name(int nameBytes)
{
    auto& r = run();
    r.plainName = gildmere::PlainName(gildmere::web::writtenText(nameBytes));
    return r.plainName.c_str();
}

GILDMERE_EXPORT int gildmere_link_read(int hashBytes)
{
    auto& r = run();
    gildmere::FragmentReading reading =
        gildmere::ReadReplayFragment(gildmere::web::writtenText(hashBytes));
    r.linkRequest = reading.request.value_or(gildmere::ReplayRequest{});
    r.linkNotice = std::move(reading.notice);
    const bool paid = !r.linkRequest.pay.asRolled() || !r.linkNotice.empty();
    r.linkPay = paid ? static_cast<int>(r.linkRequest.pay.kinds) : -1;
    if (reading.request)
        return 1;
    if (reading.error.empty())
        return -1;
    r.error = std::move(reading.error);
    return 0;
}

GILDMERE_EXPORT std::uint32_t gildmere_link_request_seed()
{
    return run().linkRequest.seed;
}

GILDMERE_EXPORT const char* gildmere_link_request_presses()
{
    return run().linkRequest.presses.c_str();
}

GILDMERE_EXPORT int gildmere_link_request_split()
{
    return run().linkRequest.shares;
}

GILDMERE_EXPORT const char* gildmere_link_fragment(std::uint32_t seed, int pressesBytes, int shares)
{
    auto& r = run();
    r.linkFragment =
        gildmere::ReplayFragment({seed, std::string(gildmere::web::writtenText(pressesBytes)),
                                  gildmere::web::sharesOrNone(shares), r.pay});
    return r.linkFragment.c_str();
}

GILDMERE_EXPORT const char* gildmere_evening_heading(int titleBytes, int dateBytes, int number)
{
    auto& r = run();
    r.eveningHeading = gildmere::EveningHeading(gildmere::web::writtenText(titleBytes),
                                                gildmere::web::writtenText(dateBytes, titleBytes),
                                                gildmere::web::eveningNumber(number));
    return r.eveningHeading.c_str();
}

GILDMERE_EXPORT const char* gildmere_announcement(int letter, int number)
{
    auto& r = run();
    r.announcement =
        gildmere::layout::rollAnnouncement(static_cast<char>(letter), r.outputs.fieldTexts(),
                                           number, r.description.parts[kGildmereWorthLine]);
    return r.announcement.c_str();
}

GILDMERE_EXPORT void gildmere_export_begin(int format, int siteBytes, int shares)
{
    auto& r = run();
    r.exported.begin(format, gildmere::web::writtenText(siteBytes), shares, r.pay);
}

GILDMERE_EXPORT int gildmere_export_add(int number, std::uint32_t seed, int letter, int nameBytes)
{
    auto& r = run();
    std::string ignored;
    if (!r.description.rolled(seed, letter, ignored))
        return 0;
    gildmere::HoardRecord record;
    record.number = static_cast<std::uint64_t>(std::max(number, 1));
    record.letter = static_cast<char>(letter);
    record.seed = seed;
    record.name.assign(gildmere::web::writtenText(nameBytes));
    if (r.exported.hoards)
        r.exported.hoards->add(record, r.description.values.rolled);
    return 1;
}

GILDMERE_EXPORT void gildmere_export_begin_evening(int titleBytes, int dateBytes, int number)
{
    auto& r = run();
    if (r.exported.hoards)
        r.exported.hoards->beginEvening(gildmere::web::writtenText(titleBytes),
                                        gildmere::web::writtenText(dateBytes, titleBytes),
                                        gildmere::web::eveningNumber(number));
}

GILDMERE_EXPORT void gildmere_export_end_evening()
{
    auto& r = run();
    if (r.exported.hoards)
        r.exported.hoards->endEvening();
}

GILDMERE_EXPORT const char* gildmere_export_text()
{
    return run().exported.finished();
}

GILDMERE_EXPORT int gildmere_export_bytes()
{
    return static_cast<int>(run().exported.text.size());
}

// The "Pay in" control's coins, kept apart from the calls above.

GILDMERE_EXPORT void gildmere_pay_in(int kinds)
{
    const bool chosen = kinds > 0 && kinds <= static_cast<int>(gildmere::kFewestCoins.kinds);
    run().pay = chosen ? gildmere::PayIn{static_cast<unsigned>(kinds)} : gildmere::kAsRolled;
}

GILDMERE_EXPORT int gildmere_link_request_pay()
{
    return run().linkPay;
}

GILDMERE_EXPORT const char* gildmere_link_notice()
{
    return run().linkNotice.c_str();
}

} // extern "C"
