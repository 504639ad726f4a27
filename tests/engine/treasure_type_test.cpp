#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/range_error.h"
#include "roll/treasure_roller.h"

namespace gildmere {
namespace {

struct HoardCase {
    char letter;
    int copper, silver, gold, platinum, gems, art;
    std::string magic;
    std::uint64_t draws;
};

void expectHoard(const Hoard& h, const HoardCase& c)
{
    EXPECT_EQ(h.Copper, c.copper);
    EXPECT_EQ(h.Silver, c.silver);
    EXPECT_EQ(h.Gold, c.gold);
    EXPECT_EQ(h.Platinum, c.platinum);
    EXPECT_EQ(h.GemCount, c.gems);
    EXPECT_EQ(h.ArtCount, c.art);
    EXPECT_EQ(h.MagicItems, c.magic);
}

TEST(GetTreasureType, FirstCallAfterStart)
{
    const HoardCase cases[] = {
        {'A', 1000, 0, 1000, 0, 10, 3, "No", 12},
        {'Z', 100, 100, 400, 100, 2, 4, "No", 14},
        {'J', 9, 0, 0, 0, 0, 0, "No", 10},
        {'S', 0, 0, 0, 0, 0, 0, "Yes: 1-8 Potions", 7},
        {'a', 0, 0, 0, 0, 0, 0, "No", 7},
        {'?', 0, 0, 0, 0, 0, 0, "No", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        TreasureRoller roller;
        roller.GetTreasureType(c.letter);
        expectHoard(roller.hoard(), c);
        EXPECT_EQ(roller.random().draws(), c.draws);
    }
}

// Over many calls from a running state: what each type can and cannot give.
TEST(GetTreasureType, TypesStayWithinTheirRows)
{
    TreasureRoller roller(99);
    for (char letter : std::string("STVX")) {
        const std::string expected = letter == 'S'   ? "Yes: 1-8 Potions"
                                     : letter == 'T' ? "Yes: 1-4 Scrolls"
                                     : letter == 'V' ? "Yes: Any 2"
                                                     : "Yes: Any 2 Potions";
        for (int i = 0; i < 200; ++i) {
            const auto before = roller.random().draws();
            roller.GetTreasureType(letter);
            const Hoard& h = roller.hoard();
            ASSERT_EQ(h.Copper + h.Silver + h.Gold + h.Platinum + h.GemCount + h.ArtCount, 0);
            ASSERT_EQ(h.MagicItems, expected);
            ASSERT_EQ(roller.random().draws() - before, 7u);
        }
    }
    for (char letter : std::string("JKLMNOPQRY"))
        for (int i = 0; i < 200; ++i) {
            roller.GetTreasureType(letter);
            ASSERT_EQ(roller.hoard().MagicItems, "No") << letter;
        }
    std::set<int> copper, gems;
    for (int i = 0; i < 5000; ++i) {
        roller.GetTreasureType('J');
        ASSERT_GE(roller.hoard().Copper, 3);
        ASSERT_LE(roller.hoard().Copper, 24);
        roller.GetTreasureType('A');
        copper.insert(roller.hoard().Copper);
        gems.insert(roller.hoard().GemCount);
    }
    EXPECT_EQ(copper, (std::set<int>{0, 1000, 2000, 3000}));
    EXPECT_EQ(gems, (std::set<int>{0, 10, 20, 30, 40}));
}

TEST(GetTreasureType, DrawsPerCallFollowTheDice)
{
    // Seven tests, plus one draw per die of each portion that passed.
    TreasureRoller roller(2024);
    std::uint64_t fewest = ~0ull, most = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto before = roller.random().draws();
        roller.GetTreasureType('H');
        const auto used = roller.random().draws() - before;
        fewest = std::min(fewest, used);
        most = std::max(most, used);
    }
    EXPECT_EQ(fewest, 7u);
    EXPECT_EQ(most, 20u);
}

TEST(GetTreasureType, NothingOfTheEarlierRollRemains)
{
    TreasureRoller roller(5);
    do
        roller.GetTreasureType('H');
    while (roller.hoard().Copper == 0 || roller.hoard().GemCount == 0);
    roller.GetTreasureType('S');
    expectHoard(roller.hoard(), {'S', 0, 0, 0, 0, 0, 0, "Yes: 1-8 Potions", 0});
}

// A broken table fails where the narrow value is stored, keeping what came before.
TEST(GetTreasureType, BrokenTablesRaiseAndKeepEarlierFields)
{
    struct Case {
        const char* name;
        void (*breakRow)(TreasureTypeRow&);
        std::uint64_t draws; // two of them for the copper before it
    };
    const Case cases[] = {
        {"chance above 127", [](TreasureTypeRow& r) { r.SilverRoll.Chance = 128; }, 2},
        {"magic chance above 127", [](TreasureTypeRow& r) { r.MagicItemChance = 200; }, 7},
        {"product above 65535", [](TreasureTypeRow& r) { r.SilverRoll = {2, 1, 65535, 100}; }, 5},
        {"too many dice", [](TreasureTypeRow& r) { r.SilverRoll = {256, 6, 1, 100}; }, 3},
        {"magic index 0",
         [](TreasureTypeRow& r) { r.MagicItemIndex = 0, r.MagicItemChance = 100; }, 8},
        {"magic index 17",
         [](TreasureTypeRow& r) { r.MagicItemIndex = 17, r.MagicItemChance = 100; }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreasureTypeRows table{};
        table[0].CopperRoll = {1, 1, 7, 100};
        c.breakRow(table[0]);
        TreasureRoller roller(0, table);
        EXPECT_THROW(roller.GetTreasureType('A'), RangeError);
        EXPECT_EQ(roller.random().draws(), c.draws);
        EXPECT_EQ(roller.hoard().Copper, 7);
    }
}

} // namespace
} // namespace gildmere
