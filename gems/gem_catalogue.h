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
    static std::string_view GemClassName(int gemClass) { return s_classNames[index(gemClass)]; }
    static std::uint16_t BaseValue(int gemClass) { return s_baseValues[index(gemClass)]; }
    static std::span<const Stone> Stones(int gemClass) { return s_stones[index(gemClass)]; }
    static const Stone& StoneOf(int gemClass, int stone)
    {
        const auto stones = Stones(gemClass);
        if (stone < 1 || static_cast<std::size_t>(stone) > stones.size())
            throw RangeError();
        return stones[static_cast<std::size_t>(stone - 1)];
    }
    static int StoneCount(int gemClass) { return static_cast<int>(Stones(gemClass).size()); }

private:
    static std::size_t index(int gemClass)
    {
        if (gemClass < 1 || gemClass > kClassCount)
            throw RangeError();
        return static_cast<std::size_t>(gemClass - 1);
    }

    static const std::array<std::string_view, kClassCount> s_classNames;
    static const std::array<std::uint16_t, kClassCount> s_baseValues;
    static const std::array<std::span<const Stone>, kClassCount> s_stones;
};

} // namespace gildmere
