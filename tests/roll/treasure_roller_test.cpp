#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/range_error.h"
#include "roll/treasure_roller.h"
#include "tests/support/broken_table.h"
#include "tests/support/recording_outputs.h"
#include "tests/support/recording_trace.h"

namespace gildmere {
namespace {

using testing::RecordingOutputs;
using Lines = std::vector<std::string>;

const Lines kFirstGemsOfA = {
    "» Rhodochrosite which is a light pink ornamental stone worth 50 gold.",
    "» Sardonyx which is a red and white banded semi-precious stone worth 100 gold.",
    "» Garnet which is a deep red to violet crystal precious stone worth 1000 gold.",
    "» Rhodochrosite which is a light pink ornamental stone worth 50 gold.",
    "» Garnet which is a deep red to violet crystal precious stone worth 250 gold.",
    "» Spinel which is a red, red-brown, green or deep blue precious stone worth 1000 gold.",
    "» Bloodstone which is a dark grey, red flecked semi-precious stone worth 35 gold.",
    "» Pearl which is a pure white, rose or black fancy stone worth 90 gold.",
    "» Jade which is a light to dark green or white fancy stone worth 50 gold.",
    "» Moss Agate which is a pink, yellow-white, gray-green moss-like marked ornamental stone "
    "worth 20 gold.",
};
const Lines kFirstArtOfA = {
    "» Talisman worth 900 gold.",
    "» Crown worth 1000 gold.",
    "» Painting worth 70 gold.",
};

std::vector<std::string> textsOf(const RecordingOutputs& out)
{
    return {out.texts.begin(), out.texts.end()};
}

TEST(Roll, FirstRollOfAAfterStart)
{
    TreasureRoller roller; // ready to roll as constructed: the gems have their names
    RecordingOutputs out;
    out.gemLines = {""}; // the window's gem list starts with one empty line
    roller.Roll('A', out);

    EXPECT_EQ(textsOf(out), (Lines{"1000", " ", "1000", " ", "10", "3", "No"}));
    EXPECT_EQ(out.gemLines, kFirstGemsOfA);
    EXPECT_EQ(out.artLines, kFirstArtOfA);
    EXPECT_EQ(roller.random().draws(), 72u);
}

TEST(Roll, FirstRollOfZAfterStart)
{
    TreasureRoller roller;
    EXPECT_EQ(roller.random().draws(), 0u);
    RecordingOutputs out;
    roller.Roll('Z', out);
    EXPECT_EQ(textsOf(out), (Lines{"100", "100", "400", "100", "2", "4", "No"}));
    EXPECT_EQ(out.gemLines.size(), 2u);
    EXPECT_EQ(out.artLines.size(), 4u);
}

TEST(Roll, SameSequenceSamePressesSameTreasure)
{
    const std::string presses = "AAZHSJA";
    auto run = [&] {
        TreasureRoller roller;
        std::vector<Lines> shown;
        RecordingOutputs out;
        for (char letter : presses) {
            roller.Roll(letter, out);
            shown.push_back(textsOf(out));
            shown.push_back(out.gemLines);
            shown.push_back(out.artLines);
        }
        return shown;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    // A second press goes on from where the first stopped.
    EXPECT_NE(first[1], first[4]);
}

TEST(Roll, EmptyPortionsLeaveListsEmptyAndFieldsBlank)
{
    TreasureRoller roller(31);
    RecordingOutputs out;
    out.gemLines = {"typed by the user"};
    out.artLines = {"typed by the user"};
    roller.Roll('S', out);
    EXPECT_TRUE(out.gemLines.empty());
    EXPECT_TRUE(out.artLines.empty());
    EXPECT_EQ(textsOf(out), (Lines{" ", " ", " ", " ", " ", " ", "Yes: 1-8 Potions"}));
}

// Real presses of every type, their draws counted one by one: seven chance
// tests, the dice of each portion that passed, five per gem, and per art object its
// band roll, its dice and its kind roll. A draw that no rule asks for shows.
TEST(Roll, EveryPressTakesExactlyTheDrawsItsDiceShow)
{
    TreasureRoller roller(8080);
    testing::RecordingTrace trace;
    roller.setTrace(&trace);
    RecordingOutputs out;
    for (int press = 0; press < 26 * 400; ++press) {
        const char letter = static_cast<char>('A' + press % 26);
        trace.clear();
        const auto before = roller.random().draws();
        roller.Roll(letter, out);
        std::uint64_t expected = 0;
        for (const auto& portion : trace.portions)
            expected += 1u + (portion.passed ? static_cast<unsigned>(portion.dice) : 0u);
        ASSERT_EQ(trace.portions.size(), 7u);
        expected += 5 * trace.gems.size();
        for (const auto& object : trace.artObjects)
            expected += 2u + static_cast<unsigned>(object.dice);
        ASSERT_EQ(roller.random().draws() - before, expected)
            << "press " << press << ", " << letter;
        ASSERT_EQ(trace.gems.size(), out.gemLines.size());
        ASSERT_EQ(trace.artObjects.size(), out.artLines.size());
    }
    roller.setTrace(nullptr);
}

// Attaching a trace changes no draw and nothing shown.
TEST(Roll, TracedAndUntracedRollsAgree)
{
    TreasureRoller traced(4711), untraced(4711);
    testing::RecordingTrace trace;
    traced.setTrace(&trace);
    RecordingOutputs tracedOut, untracedOut;
    for (int press = 0; press < 26 * 300; ++press) {
        const char letter = static_cast<char>('A' + press % 26);
        trace.clear();
        traced.Roll(letter, tracedOut);
        untraced.Roll(letter, untracedOut);
        ASSERT_EQ(untraced.random().draws(), traced.random().draws()) << "press " << press;
        ASSERT_EQ(untraced.random().state(), traced.random().state());
        ASSERT_EQ(textsOf(untracedOut), textsOf(tracedOut));
        ASSERT_EQ(untracedOut.gemLines, tracedOut.gemLines);
        ASSERT_EQ(untracedOut.artLines, tracedOut.artLines);
    }
    traced.setTrace(nullptr);
}

// A roll that fails keeps what it did so far and leaves the fields alone.
TEST(Roll, FailureKeepsEarlierWorkAndPreviousFields)
{
    // "B" rolls two gems and then more art objects than a roll can hold.
    TreasureRoller roller(0, testing::BrokenTreasureTypeTable());
    RecordingOutputs out;
    roller.Roll('A', out);
    const auto shownBefore = textsOf(out);

    const auto drawsBefore = roller.random().draws();
    EXPECT_THROW(roller.Roll('B', out), RangeError);
    EXPECT_EQ(out.gemLines.size(), 2u);
    EXPECT_TRUE(out.artLines.empty());
    EXPECT_EQ(textsOf(out), shownBefore);
    EXPECT_EQ(roller.hoard().GemCount, 2);
    EXPECT_EQ(roller.hoard().ArtCount, 300);
    EXPECT_EQ(roller.random().draws() - drawsBefore, 7u + 2u + 2u * 5u)
        << "seven tests, two dice, two gems, and nothing for the art objects";

    // The next press starts over from where the draws stopped.
    roller.Roll('A', out);
    EXPECT_NE(textsOf(out), shownBefore);
}

} // namespace
} // namespace gildmere
