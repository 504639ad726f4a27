#include "gems/gem_catalogue.h"

namespace gildmere {
namespace {

using Stone = GemCatalogue::Stone;

// Not alphabetical everywhere: stone numbers are what the stone draw picks.
constexpr std::array<Stone, 12> StoneNames1{{
    {"Azurite", "opaque, mottled deep blue"},
    {"Banded Agate", "brown, blue, red and white striped"},
    {"Blue Quartz", "transparent pale blue"},
    {"Eye Agate", "gray, white, brown, blue and green circled"},
    {"Hematite", "gray-black"},
    {"Lapis Lazuli", "blue, yellow flecked"},
    {"Malachite", "striated light and dark green"},
    {"Moss Agate", "pink, yellow-white, gray-green moss-like marked"},
    {"Obsidian", "jet black"},
    {"Rhodochrosite", "light pink"},
    {"Tiger Eye Agate", "rich golden brown and dark striped"},
    {"Turquoise", "aqua and dark mottled"},
}};

constexpr std::array<Stone, 13> StoneNames2{{
    {"Bloodstone", "dark grey, red flecked"},
    {"Carnelian", "orange to red brown"},
    {"Chalcedony", "white"},
    {"Chrysoprase", "translucent apple to emerald green"},
    {"Citrine", "pale yellow-brown"},
    {"Jasper", "blue-black to brown"},
    {"Moonstone", "white, pale blue hued"},
    {"Onyx", "black, white or banded"},
    {"Rock Crystal", "clear transparent"},
    {"Sardonyx", "red and white banded"},
    {"Smoky Quartz", "light gray, yellow, brown or blue"},
    {"Star Rose Quartz", "smoky rose, white star centred"},
    {"Zircon", "clear pale aqua"},
}};

constexpr std::array<Stone, 11> StoneNames3{{
    {"Amber", "transparent"},
    {"Alexandrite", "dark green"},
    {"Amethyst", "purple crystal"},
    {"Chrysoberyl", "green or yellow-green"},
    {"Coral", "pink to crimson"},
    {"Garnet", "deep red to violet crystal"},
    {"Jade", "light to dark green or white"},
    {"Jet", "deep black"},
    {"Pearl", "pure white, rose or black"},
    {"Spinel", "red, red-brown, green or deep blue"},
    {"Tourmaline", "pale green, blue, brown or red"},
}};

constexpr std::array<Stone, 6> StoneNames4{{
    {"Aquamarine", "pale blue-green"},
    {"Garnet", "deep red to violet crystal"},
    {"Pearl", "pure white, rose or black"},
    {"Peridot", "olive green"},
    {"Spinel", "red, red-brown, green or deep blue"},
    {"Topaz", "golden yellow"},
}};

constexpr std::array<Stone, 6> StoneNames5{{
    {"Black Opal", "dark green, black mottled, golden flecked"},
    {"Fire Opal", "fiery red"},
    {"Opal", "pale blue, green and gold mottled"},
    {"Oriental Amethyst", "deep purple"},
    {"Oriental Topaz", "fiery yellow"},
    {"Sapphire", "clear to medium blue"},
}};

constexpr std::array<Stone, 8> StoneNames6{{
    {"Black Sapphire", "rich black, highlighted"},
    {"Diamond", "clear blue-white, rich blue, yellow or pink"},
    {"Emerald", "brilliant green"},
    {"Jacinth", "fiery orange"},
    {"Oriental Emerald", "bright green"},
    {"Ruby", "clear to deep crimson red"},
    {"Star Ruby", "white star highlighted translucent ruby"},
    {"Star Sapphire", "white star highlighted translucent blue"},
}};

constexpr std::array<std::span<const Stone>, GemCatalogue::kClassCount> kStoneTables{
    StoneNames1, StoneNames2, StoneNames3, StoneNames4, StoneNames5, StoneNames6,
};

constexpr std::array<std::string_view, GemCatalogue::kClassCount> kClassNames{
    "ornamental", "semi-precious", "fancy", "precious", "gem", "jewel",
};

constexpr std::array<std::uint16_t, GemCatalogue::kClassCount> kBaseValues{
    10, 50, 100, 500, 1000, 5000,
};

} // namespace

constinit const std::array<std::string_view, GemCatalogue::kClassCount> GemCatalogue::s_classNames =
    kClassNames;
constinit const std::array<std::uint16_t, GemCatalogue::kClassCount> GemCatalogue::s_baseValues =
    kBaseValues;
constinit const std::array<std::span<const GemCatalogue::Stone>, GemCatalogue::kClassCount>
    GemCatalogue::s_stones = kStoneTables;

} // namespace gildmere
