#pragma once

#include <array>
#include <string>
#include <vector>

#include "roll/hoard_text.h"

namespace gildmere::testing {

// Holds the nine outputs as plain values, the way a test wants to read them.
class RecordingOutputs : public TextOutputs {
public:
    void removeAllLines(LineList list) override { lines(list).clear(); }
    void appendLine(LineList list, std::string_view line) override
    {
        lines(list).emplace_back(line);
    }
    void setText(TextField field, std::string_view text) override
    {
        texts[static_cast<std::size_t>(field)] = std::string(text);
    }

    std::vector<std::string>& lines(LineList list)
    {
        return list == LineList::GemsListMemo ? gemLines : artLines;
    }
    const std::string& text(TextField field) const
    {
        return texts[static_cast<std::size_t>(field)];
    }

    std::vector<std::string> gemLines;
    std::vector<std::string> artLines;
    std::array<std::string, kTextFieldCount> texts;
};

} // namespace gildmere::testing
