#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/roll_outputs.h"
#include "layout/window_layout.h"

namespace gildmere::layout {

// The lines a roll writes to the window's two lists, gathered while it rolls
// so that a window lays each list out once per roll, not once per line.
// What a roll wrote before an error stays: a window shows the gathered lines
// after a failed roll too.
class PendingLines {
public:
    // What becomes of a list when the gathered lines are shown.
    enum class Change {
        None,    // the list stays as it is
        Replace, // the list's whole text becomes the gathered text
        Append,  // the gathered text follows the list's last line, on lines of its own
    };

    // `newline` goes between gathered lines: "\n", or "\r\n" for a Windows edit.
    explicit PendingLines(std::string_view newline) : m_newline(newline) {}

    void removeAllLines(LineList list);
    void appendLine(LineList list, std::string_view line);

    // Calls `show(LineList, Change, const std::string& text)` for each list,
    // in LineList order, then forgets what was gathered.
    template <typename Show>
    void showAll(Show&& show)
    {
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            Pending& list = m_lists[i];
            const Change change = list.cleared     ? Change::Replace
                                  : list.count > 0 ? Change::Append
                                                   : Change::None;
            show(static_cast<LineList>(i), change, list.text);
            list = {};
        }
    }

    // Makes `listText`, a list's whole text kept by a front end, what a show
    // of `change` with `text` makes it: an appended text on lines of its own.
    void apply(std::string& listText, Change change, const std::string& text) const
    {
        if (change == Change::Replace) {
            listText = text;
        } else if (change == Change::Append) {
            if (!listText.empty())
                listText += m_newline;
            listText += text;
        }
    }

private:
    struct Pending {
        bool cleared = false;
        int count = 0;
        std::string text;
    };

    std::string_view m_newline;
    std::array<Pending, kLineListCount> m_lists{};
};

} // namespace gildmere::layout
