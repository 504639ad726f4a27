#include "art/art_objects.h"

#include <charconv>
#include <span>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"

namespace gildmere {

const std::array<ArtValueRow, 12> ArtValueTable{{
    {1, 10, 1, 10, 10},
    {11, 25, 3, 6, 10},
    {26, 40, 1, 6, 100},
    {41, 50, 1, 10, 100},
    {51, 60, 2, 6, 100},
    {61, 70, 3, 6, 100},
    {71, 80, 4, 6, 100},
    {81, 85, 5, 6, 100},
    {86, 90, 1, 4, 1000},
    {91, 95, 1, 6, 1000},
    {96, 99, 2, 4, 1000},
    {100, 100, 2, 6, 1000},
}};

const std::array<std::string_view, 35> ArtKindTable{
    "Anklet",     "Bracelet",  "Brooch",   "Cameo",        "Chain",        "Locket",
    "Armband",    "Belt",      "Necklace", "Pendant",      "Amulet",       "Crown",
    "Medallion",  "Orb",       "Ring",     "Scarab",       "Sceptre",      "Talisman",
    "Tiara",      "Rare Book", "Fur Pelt", "Fur Cape",     "Fur Coat",     "Rare Incense",
    "Rare Perfume", "Tapestry", "Rug",     "Silk",         "Rare Spice",   "Statuette",
    "Wine",       "Goblet",    "Chalice",  "Snuff Box",    "Painting",
};

const ArtValueRow& artValueRowFor(int bandRoll)
{
    for (const auto& row : ArtValueTable)
        if (bandRoll >= row.low && bandRoll <= row.high)
            return row;
    throw RangeError();
}

void GetArtObjects(RandomSource& random, std::uint16_t artCount, RollOutputs& outputs,
                   std::string& line, RollTrace* trace)
{
    const auto count = checkedNarrow<std::uint8_t>(artCount);
    for (unsigned i = 0; i < count; ++i) {
        const auto bandRoll = checkedNarrow<std::uint8_t>(random.DieRoll(1, 100));
        const auto& row = artValueRowFor(bandRoll);
        random.clearFaceLog();
        const auto value =
            checkedNarrow<std::uint16_t>(random.DieRoll(row.dice, row.sides) * row.multiplier);
        const auto kindRoll = checkedNarrow<std::uint8_t>(random.DieRoll(1, 35));
        const std::string_view kind = ArtKindTable[kindRoll - 1u];

        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.assign("\u00BB ");
        line.append(kind).append(" worth ").append(digits, end).append(" gold.");
        outputs.appendLine(LineList::ArtListMemo, line);

        if (trace) {
            // The kind roll logged one more face after the value dice.
            const auto& faces = random.loggedFaces();
            const auto valueFaces = std::span(faces).first(faces.empty() ? 0 : faces.size() - 1);
            trace->artObject(bandRoll, row.dice, row.sides, valueFaces, row.multiplier, value,
                             kindRoll);
        }
    }
}

} // namespace gildmere
