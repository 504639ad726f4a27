#pragma once

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace gildmere {

// For reports read in a terminal: labels padded to a column, so that every
// value of a block starts in one, and figures right-aligned in theirs.
inline void writeLabel(std::ostream& out, std::string_view indent, std::string_view label,
                       std::size_t width)
{
    out << indent << label;
    for (std::size_t i = label.size(); i < width; ++i)
        out << ' ';
}

inline void writeRight(std::ostream& out, std::string_view text, std::size_t width)
{
    for (std::size_t i = text.size(); i < width; ++i)
        out << ' ';
    out << text;
}

template <typename Integer>
std::string_view digits(Integer value, char (&buffer)[32])
{
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

} // namespace gildmere
