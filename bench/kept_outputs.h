#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "roll/hoard_text.h"

namespace gildmere::bench {

// Keeps every line and text of the last roll, as a window's lists and fields
// would, but reuses its strings so that after the first few rolls a press
// allocates nothing here and the figure is the roll's own cost.
class KeptOutputs : public TextOutputs {
public:
    void removeAllLines(LineList list) override { kept(list).size = 0; }
    void appendLine(LineList list, std::string_view line) override
    {
        auto& l = kept(list);
        if (l.size < l.lines.size())
            l.lines[l.size].assign(line);
        else
            l.lines.emplace_back(line);
        ++l.size;
    }
    void setText(TextField field, std::string_view text) override
    {
        texts[static_cast<std::size_t>(field)].assign(text);
    }

    std::size_t lineCount(LineList list) const { return kept(list).size; }
    const std::string& line(LineList list, std::size_t i) const { return kept(list).lines[i]; }

    std::array<std::string, kTextFieldCount> texts;

private:
    struct Kept {
        std::vector<std::string> lines;
        std::size_t size = 0;
    };
    Kept& kept(LineList list) { return list == LineList::GemsListMemo ? m_gems : m_art; }
    const Kept& kept(LineList list) const
    {
        return list == LineList::GemsListMemo ? m_gems : m_art;
    }

    Kept m_gems;
    Kept m_art;
};

// Drops the values; used where only the draws of a press matter.
class DiscardedOutputs : public RollOutputs {
public:
    void removeAllLines(LineList) override {}
    void appendGem(const Gem&) override {}
    void appendArtObject(const ArtObject&) override {}
    void showHoard(const Hoard&) override {}
};

} // namespace gildmere::bench
