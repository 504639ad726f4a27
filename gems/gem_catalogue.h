#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/range_error.h"

namespace gildmere {

// Six gem classes with their names and base values in gold, and per class a
// numbered list of stones with a description each. Fixed data: gem
// generation reads it, and the formatter reads the names of a rolled gem.
class GemCatalogue {
public:
    static constexpr int kClassCount = 6;

    struct Stone {
        std::string_view name;        // at most 20 characters
        std::string_view description; // at most 50 characters
    };

    // gemClass and stone are 1-based, as the gem rolls give them; anything
    // outside the catalogue is a RangeError.
    static std::string_view GemClassName(int gemClass);
    static std::uint16_t BaseValue(int gemClass);
    static std::span<const Stone> Stones(int gemClass);
    static const Stone& StoneOf(int gemClass, int stone);
    static int stoneCount(int gemClass) { return static_cast<int>(Stones(gemClass).size()); }
};

} // namespace gildmere
