/*
 * Rolls art objects from two fixed tables: a band roll of 1..100 picks a value row whose dice,
 * summed and multiplied, give the value, and a separate roll of 1..35 picks the kind. A lookup
 * array built at compile time maps every band roll straight to its row's index, so ArtValueRowFor
 * is a range check and two array reads. GetArtObjects hands each object to RollOutputs before the
 * optional trace sees it, together with the dice it showed.
 */
#include "art/art_objects.h"

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"

namespace gildmere {
namespace {

constexpr std::array<ArtValueRow, 12> kValueRows{{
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

constexpr std::array<std::string_view, 35> kKinds{
    "Anklet",     "Bracelet",  "Brooch",       "Cameo",        "Chain",    "Locket",    "Armband",
    "Belt",       "Necklace",  "Pendant",      "Amulet",       "Crown",    "Medallion", "Orb",
    "Ring",       "Scarab",    "Sceptre",      "Talisman",     "Tiara",    "Rare Book", "Fur Pelt",
    "Fur Cape",   "Fur Coat",  "Rare Incense", "Rare Perfume", "Tapestry", "Rug",       "Silk",
    "Rare Spice", "Statuette", "Wine",         "Goblet",       "Chalice",  "Snuff Box", "Painting",
};

// The row of each band roll 1..100, so that a roll finds its row in one step.
// Bands that leave a gap or overlap fail the build.
constexpr auto kRowByBandRoll = [] {
    // Indexed by the roll itself, so entry 0 is never filled or read and 101 entries cover 1..100.
    std::array<std::uint8_t, 101> rows{};
    int next = 1;
    for (std::size_t r = 0; r < kValueRows.size(); ++r) {
        // Each band must start just after the previous one ends, the first at 1; a row whose high
        // is below its low is rejected too.
        if (kValueRows[r].low != next || kValueRows[r].high < kValueRows[r].low)
            throw "the bands must follow each other";
        for (int roll = kValueRows[r].low; roll <= kValueRows[r].high; ++roll)
            rows[static_cast<std::size_t>(roll)] = static_cast<std::uint8_t>(r);
        next = kValueRows[r].high + 1;
    }
    if (next != 101)
        throw "the bands must end at 100";
    return rows;
}();

} // namespace

const std::array<ArtValueRow, 12> ArtValueTable = kValueRows;
const std::array<std::string_view, 35> ArtKindTable = kKinds;

std::string_view ArtKindName(int kind)
{
    if (kind < 1 || static_cast<std::size_t>(kind) > kKinds.size())
        throw RangeError();
    // Kind rolls are 1-based: a roll of 1 reads entry 0 and a roll of 35 reads the last entry.
    return kKinds[static_cast<std::size_t>(kind - 1)];
}

const ArtValueRow& ArtValueRowFor(int bandRoll)
{
    if (bandRoll < 1 || bandRoll > 100)
        throw RangeError();
    // For example a band roll of 30 falls in the band 26..40, whose row is read as one six-sided
    // die times 100.
    return ArtValueTable[kRowByBandRoll[static_cast<std::size_t>(bandRoll)]];
}

void GetArtObjects(RandomSource& random, std::uint16_t artCount, RollOutputs& outputs,
                   RollTrace* trace)
{
    const auto count = CheckedNarrow<std::uint8_t>(artCount);
    for (unsigned i = 0; i < count; ++i) {
        const auto bandRoll = CheckedNarrow<std::uint8_t>(random.DieRoll(1, 100));
        const auto& row = ArtValueRowFor(bandRoll);
        const RolledDice valueDice = random.RollDice(row.dice, row.sides);
        const auto value =
            CheckedNarrow<std::uint16_t>(std::int32_t{valueDice.sum} * row.multiplier);
        const auto kindRoll = CheckedNarrow<std::uint8_t>(random.DieRoll(1, 35));
        // The object keeps the kind roll itself, not its name; ArtKindName turns it into text.
        const ArtObject artObject{kindRoll, value};
        outputs.appendArtObject(artObject);
        if (trace)
            trace->artObject(bandRoll, row.dice, row.sides, valueDice.shown(), row.multiplier,
                             artObject);
    }
}

} // namespace gildmere
