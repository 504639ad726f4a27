#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace gildmere {

// The one failure the engine raises: a value stored into a field too narrow
// for it. Its message is shown with a full stop added (ShownMessage).
class RangeError : public std::range_error {
public:
    RangeError() : std::range_error("Range check error") {}
};

// An error's message as every front end shows it: its text and a full stop,
// "Range check error." for a RangeError.
inline std::string ShownMessage(std::string_view what)
{
    std::string shown(what);
    shown += '.';
    return shown;
}

inline std::string ShownMessage(const std::exception& error)
{
    return ShownMessage(error.what());
}

// Stores `value` into a narrower integer type, or raises RangeError.
template <typename Narrow, typename Wide>
constexpr Narrow CheckedNarrow(Wide value)
{
    if (!std::in_range<Narrow>(value))
        throw RangeError();
    return static_cast<Narrow>(value);
}

} // namespace gildmere
