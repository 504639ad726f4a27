#include "web/page_binding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/range_error.h"
#include "layout/window_layout.h"
#include "roll/hoard_text.h"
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

    void removeAllLines(LineList list) override
    {
        Output& output = listOutput(list);
        output.text.clear();
        output.lines = 0;
        markChanged(list);
    }

    void appendLine(LineList list, std::string_view line) override
    {
        Output& output = listOutput(list);
        if (output.lines++ > 0)
            output.text += '\n';
        output.text += line;
        markChanged(list);
    }

    void setText(TextField field, std::string_view text) override
    {
        const std::size_t index = m_fieldOutput[static_cast<std::size_t>(field)];
        m_outputs[index].text.assign(text);
        m_changed |= 1u << index;
    }

    const std::string& control(std::size_t output) const { return m_outputs[output].control; }
    const std::string& text(std::size_t output) const { return m_outputs[output].text; }

    std::uint32_t takeChanges() { return std::exchange(m_changed, 0u); }

private:
    struct Output {
        std::string control;
        std::string text;
        std::size_t lines = 0;
    };

    Output& listOutput(LineList list)
    {
        return m_outputs[m_listOutput[static_cast<std::size_t>(list)]];
    }
    void markChanged(LineList list)
    {
        m_changed |= 1u << m_listOutput[static_cast<std::size_t>(list)];
    }

    std::array<Output, kOutputCount> m_outputs;
    std::array<std::size_t, kFieldCount> m_fieldOutput{};
    std::array<std::size_t, kListCount> m_listOutput{};
    std::uint32_t m_changed = 0;
};

struct Run {
    std::optional<TreasureRoller> roller;
    PageOutputs outputs;
    std::array<char, kGildmereMaxPresses> presses{};
    std::string error;
    std::uint32_t linkSeed = 0;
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
        return 1;
    } catch (const std::exception& error) {
        r.error = gildmere::ShownMessage(error);
    } catch (...) {
        r.error = gildmere::ShownMessage("Unknown error");
    }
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

// The limits a link is checked against, so the page holds no copy of them.
GILDMERE_EXPORT std::uint32_t gildmere_max_seed()
{
    return std::numeric_limits<std::uint32_t>::max();
}

GILDMERE_EXPORT int gildmere_max_presses()
{
    return kGildmereMaxPresses;
}

} // extern "C"
