#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art/art_objects.h"
#include "engine/random_source.h"
#include "engine/range_error.h"
#include "tests/support/recording_outputs.h"
#include "tests/support/recording_trace.h"

namespace gildmere {
namespace {

using testing::RecordingOutputs;
using testing::RecordingTrace;

// The kinds by kind roll, and the value dice by band roll, as the rules write
// them, typed out here rather than read from the engine.
const char* const kKindsAsWritten[35] = {
    "Anklet",     "Bracelet",  "Brooch",       "Cameo",        "Chain",    "Locket",    "Armband",
    "Belt",       "Necklace",  "Pendant",      "Amulet",       "Crown",    "Medallion", "Orb",
    "Ring",       "Scarab",    "Sceptre",      "Talisman",     "Tiara",    "Rare Book", "Fur Pelt",
    "Fur Cape",   "Fur Coat",  "Rare Incense", "Rare Perfume", "Tapestry", "Rug",       "Silk",
    "Rare Spice", "Statuette", "Wine",         "Goblet",       "Chalice",  "Snuff Box", "Painting",
};

struct BandAsWritten {
    int low, high, dice, sides, multiplier;
};
const BandAsWritten kBandsAsWritten[12] = {
    {1, 10, 1, 10, 10},   {11, 25, 3, 6, 10},   {26, 40, 1, 6, 100},  {41, 50, 1, 10, 100},
    {51, 60, 2, 6, 100},  {61, 70, 3, 6, 100},  {71, 80, 4, 6, 100},  {81, 85, 5, 6, 100},
    {86, 90, 1, 4, 1000}, {91, 95, 1, 6, 1000}, {96, 99, 2, 4, 1000}, {100, 100, 2, 6, 1000},
};

const BandAsWritten& bandOf(int bandRoll)
{
    for (const auto& band : kBandsAsWritten)
        if (bandRoll >= band.low && bandRoll <= band.high)
            return band;
    ADD_FAILURE() << "band roll " << bandRoll << " is outside 1..100";
    return kBandsAsWritten[0];
}

TEST(ArtObjects, BandEdges)
{
    struct Case {
        int roll, dice, sides, multiplier;
    };
    const Case cases[] = {
        {1, 1, 10, 10},   {10, 1, 10, 10},  {11, 3, 6, 10},    {25, 3, 6, 10},   {26, 1, 6, 100},
        {40, 1, 6, 100},  {41, 1, 10, 100}, {50, 1, 10, 100},  {51, 2, 6, 100},  {60, 2, 6, 100},
        {61, 3, 6, 100},  {70, 3, 6, 100},  {71, 4, 6, 100},   {80, 4, 6, 100},  {81, 5, 6, 100},
        {85, 5, 6, 100},  {86, 1, 4, 1000}, {90, 1, 4, 1000},  {91, 1, 6, 1000}, {95, 1, 6, 1000},
        {96, 2, 4, 1000}, {99, 2, 4, 1000}, {100, 2, 6, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        const auto& row = ArtValueRowFor(c.roll);
        EXPECT_EQ(row.dice, c.dice);
        EXPECT_EQ(row.sides, c.sides);
        EXPECT_EQ(row.multiplier, c.multiplier);
    }
    EXPECT_THROW(ArtValueRowFor(0), RangeError);
    EXPECT_THROW(ArtValueRowFor(101), RangeError);
}

// Every roll finds the one band that holds it.
TEST(ArtObjects, EveryRollFindsItsBand)
{
    for (int roll = 1; roll <= 100; ++roll) {
        SCOPED_TRACE(roll);
        int holding = 0;
        for (const auto& row : ArtValueTable)
            holding += roll >= row.low && roll <= row.high;
        ASSERT_EQ(holding, 1);
        const auto& row = ArtValueRowFor(roll);
        EXPECT_LE(row.low, roll);
        EXPECT_GE(row.high, roll);
    }
    for (int roll : {-1, 0, 101, 255, 256})
        EXPECT_THROW(ArtValueRowFor(roll), RangeError) << roll;
}

TEST(ArtObjects, KindsByRollAsTheRulesWriteThem)
{
    ASSERT_EQ(ArtKindTable.size(), std::size(kKindsAsWritten));
    for (int kind = 1; kind <= 35; ++kind)
        EXPECT_EQ(ArtKindName(kind), kKindsAsWritten[kind - 1]) << "kind roll " << kind;
    for (const int outside : {0, 36, -1})
        EXPECT_THROW(ArtKindName(outside), RangeError) << outside;
}

// Object by object as real rolls make them: the line names the kind of its
// kind roll and the value of its band's dice, and the object took exactly a
// band roll, one draw per die of its band, and a kind roll, on every band.
TEST(ArtObjects, EachObjectShowsItsDiceAndTakesItsDraws)
{
    RandomSource random(2718);
    RecordingOutputs out;
    RecordingTrace trace;
    std::set<int> bands, kinds;
    for (int i = 0; i < 20000; ++i) {
        out.artLines.clear();
        trace.clear();
        const auto before = random.draws();
        GetArtObjects(random, 1, out, &trace);
        ASSERT_EQ(out.artLines.size(), 1u);
        ASSERT_EQ(trace.artObjects.size(), 1u);
        const auto& object = trace.artObjects.front();
        const BandAsWritten& band = bandOf(object.bandRoll);
        ASSERT_EQ(random.draws() - before, 2u + static_cast<unsigned>(band.dice))
            << "band roll " << object.bandRoll;
        ASSERT_EQ(object.faces.size(), static_cast<std::size_t>(band.dice));
        int sum = 0;
        for (const int face : object.faces) {
            ASSERT_GE(face, 1);
            ASSERT_LE(face, band.sides);
            sum += face;
        }
        ASSERT_GE(object.kindRoll, 1);
        ASSERT_LE(object.kindRoll, 35);
        const std::string expected = std::string("» ") + kKindsAsWritten[object.kindRoll - 1] +
                                     " worth " + std::to_string(sum * band.multiplier) + " gold.";
        ASSERT_EQ(out.artLines.front(), expected) << "band roll " << object.bandRoll;
        bands.insert(band.low);
        kinds.insert(object.kindRoll);
    }
    EXPECT_EQ(bands.size(), std::size(kBandsAsWritten));
    EXPECT_EQ(kinds.size(), std::size(kKindsAsWritten));
}

TEST(ArtObjects, FirstObjectsOfAAfterSixtyTwoDraws)
{
    RandomSource random;
    for (int i = 0; i < 62; ++i)
        random.RandomBelow(1);
    RecordingOutputs out;
    GetArtObjects(random, 3, out);
    EXPECT_EQ(out.artLines,
              (std::vector<std::string>{"» Talisman worth 900 gold.", "» Crown worth 1000 gold.",
                                        "» Painting worth 70 gold."}));
    EXPECT_EQ(random.draws(), 72u);
}

TEST(ArtObjects, CountLimits)
{
    RandomSource random(9);
    RecordingOutputs out;
    GetArtObjects(random, 0, out);
    EXPECT_TRUE(out.artLines.empty());
    EXPECT_THROW(GetArtObjects(random, 256, out), RangeError);
    EXPECT_TRUE(out.artLines.empty());
    EXPECT_EQ(random.draws(), 0u);
}

TEST(ArtObjects, LinesAreWellFormedAndValuesFitTheirBands)
{
    RandomSource random(4242);
    RecordingOutputs out;
    bool saw12000 = false;
    for (int round = 0; round < 2000; ++round) {
        out.artLines.clear();
        const auto before = random.draws();
        GetArtObjects(random, 20, out);
        ASSERT_EQ(out.artLines.size(), 20u);
        const auto used = random.draws() - before;
        ASSERT_GE(used, 20u * 3u);
        ASSERT_LE(used, 20u * 7u);
        for (const auto& line : out.artLines) {
            ASSERT_EQ(line.rfind("» ", 0), 0u) << line;
            const auto worth = line.find(" worth ");
            ASSERT_NE(worth, std::string::npos) << line;
            ASSERT_LE(line.size(), 33u) << line; // 32 characters, » taking two bytes
            const int value = std::stoi(line.substr(worth + 7));
            ASSERT_GE(value, 10);
            ASSERT_LE(value, 12000);
            ASSERT_EQ(value % 10, 0);
            saw12000 |= line == "» Painting worth 12000 gold.";
        }
    }
    (void)saw12000; // rare; the band test covers the 2d6 x 1000 row
}

} // namespace
} // namespace gildmere
