#pragma once

#include <stdexcept>
#include <utility>

namespace gildmere {

// The one failure the engine raises: a value stored into a field too narrow
// for it. The window reports it with a full stop added.
class RangeError : public std::range_error {
public:
    RangeError() : std::range_error("Range check error") {}
};

// Stores `value` into a narrower integer type, or raises RangeError.
template <typename Narrow, typename Wide>
constexpr Narrow checkedNarrow(Wide value)
{
    if (!std::in_range<Narrow>(value))
        throw RangeError();
    return static_cast<Narrow>(value);
}

} // namespace gildmere
