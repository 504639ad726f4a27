#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "roll/hoard_text.h"

namespace gildmere {

// The label column of the text report, which the dice of a trace share so
// that they line up under the hoard.
inline constexpr std::size_t kReportLabelWidth = 13;

// For reports read in a terminal or on the page: labels padded to a column,
// so that every value of a block starts in one, and figures right-aligned in
// theirs. They write to a stream or a string alike.
inline void put(std::ostream& out, std::string_view text)
{
    out << text;
}
inline void put(std::string& out, std::string_view text)
{
    out += text;
}

template <typename Out>
void writeLabel(Out& out, std::string_view indent, std::string_view label, std::size_t width)
{
    put(out, indent);
    put(out, label);
    if (label.size() < width)
        put(out, std::string(width - label.size(), ' '));
}

template <typename Out>
void writeRight(Out& out, std::string_view text, std::size_t width)
{
    if (text.size() < width)
        put(out, std::string(width - text.size(), ' '));
    put(out, text);
}

} // namespace gildmere
