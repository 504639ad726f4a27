#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace gildmere {

// Six gem classes with their names and base values in gold, and per class a
// numbered list of stones with a description each. Empty until
// AssignGemValues fills it; read only by gem generation.
class GemCatalogue {
public:
    static constexpr int kClassCount = 6;

    struct Stone {
        std::string_view name;        // at most 20 characters
        std::string_view description; // at most 50 characters
    };

    void AssignGemValues();
    bool filled() const { return m_filled; }

    // gemClass and stone are 1-based, as the gem rolls give them.
    std::string_view GemClassName(int gemClass) const { return GemClassNames[index(gemClass)]; }
    std::uint16_t BaseValue(int gemClass) const { return BaseValues[index(gemClass)]; }
    std::span<const Stone> Stones(int gemClass) const { return m_stones[index(gemClass)]; }
    // Fixed by the tables, filled or not, since the stone draw depends on it.
    static int stoneCount(int gemClass);

private:
    static std::size_t index(int gemClass);

    bool m_filled = false;
    std::array<std::string_view, kClassCount> GemClassNames{};
    std::array<std::uint16_t, kClassCount> BaseValues{};
    std::array<std::span<const Stone>, kClassCount> m_stones{};
};

} // namespace gildmere
