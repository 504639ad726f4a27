#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/gold_line.h"
#include "engine/range_error.h"

namespace gildmere {

// Six gem classes with their names and base values in gold, and per class a
// numbered list of stones with a description each. Empty until
// AssignGemValues fills it; read only by gem generation.
class GemCatalogue {
public:
    static constexpr int kClassCount = 6;
    // "» " name " which is a " description " " class " stone worth ": at most
    // 3 + 20 + 12 + 50 + 1 + 13 + 13 bytes.
    using LinePrefix = PaddedText<112>;

    struct Stone {
        std::string_view name;        // at most 20 characters
        std::string_view description; // at most 50 characters
    };

    void AssignGemValues();
    bool filled() const { return m_filled; }

    // gemClass and stone are 1-based, as the gem rolls give them.
    std::string_view GemClassName(int gemClass) const { return GemClassNames[index(gemClass)]; }
    std::uint16_t BaseValue(int gemClass) const { return BaseValues[index(gemClass)]; }
    // The same for any class number, or kNoClass where there is no such
    // class, without a branch for a random class to mispredict.
    static constexpr int kNoClass = INT_MIN;
    int BaseValueOrNone(int gemClass) const
    {
        constexpr unsigned kPastLast = kClassCount + 1;
        return m_paddedBaseValues[std::min(static_cast<unsigned>(gemClass), kPastLast)];
    }
    std::span<const Stone> Stones(int gemClass) const { return m_stones[index(gemClass)]; }
    // Fixed by the tables, filled or not, since the stone draw depends on it.
    static int stoneCount(int gemClass) { return kStoneCounts[index(gemClass)]; }

    // A gem line up to its value, "» Azurite which is a opaque, mottled deep
    // blue ornamental stone worth ", built once for every stone; empty names
    // while the catalogue is empty. A stone outside the class is a RangeError.
    const LinePrefix& GemLinePrefix(int gemClass, int stone) const
    {
        const auto c = index(gemClass);
        if (stone < 1 || stone > kStoneCounts[c])
            throw RangeError();
        return m_linePrefixes[m_filled ? kFirstStone[c] + static_cast<std::size_t>(stone - 1) : 0];
    }

private:
    static constexpr std::array<std::uint8_t, kClassCount> kStoneCounts{12, 13, 11, 6, 6, 8};
    // Where each class's stones start in the list of all stones.
    static constexpr std::array<std::size_t, kClassCount> kFirstStone{0, 12, 25, 36, 42, 48};
    static constexpr std::size_t kStoneTotal = 56;

    static std::size_t index(int gemClass)
    {
        if (gemClass < 1 || gemClass > kClassCount)
            throw RangeError();
        return static_cast<std::size_t>(gemClass - 1);
    }

    static const std::array<LinePrefix, kStoneTotal> s_linePrefixes;
    static const LinePrefix s_emptyLinePrefix;

    bool m_filled = false;
    std::array<std::string_view, kClassCount> GemClassNames{};
    std::array<std::uint16_t, kClassCount> BaseValues{};
    // BaseValues with kNoClass on either side.
    std::array<int, kClassCount + 2> m_paddedBaseValues{kNoClass, 0, 0, 0, 0, 0, 0, kNoClass};
    std::array<std::span<const Stone>, kClassCount> m_stones{};
    const LinePrefix* m_linePrefixes = &s_emptyLinePrefix;
};

} // namespace gildmere
