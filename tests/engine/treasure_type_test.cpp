#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/range_error.h"
#include "engine/treasure_type_table.h"
#include "roll/treasure_roller.h"

namespace gildmere {
namespace {

// The treasure-type table as the rules write it, cell for cell, typed out
// here rather than read from the engine: "25%: 1d3 × 1000" is chance 25, one
// three-sided die, times 1000; "-" is a portion left at its default.
struct RowAsWritten {
    char type;
    std::array<const char*, 6> portions; // copper, silver, gold, platinum, gems, art objects
    const char* magic;
};

// clang-format off
const RowAsWritten kRowsAsWritten[] = {
    {'A', {"25%: 1d3 × 1000", "30%: 2d10 × 100", "40%: 1d6 × 1000", "35%: 3d6 × 100", "60%: 1d4 × 10", "50%: 2d6"}, "30%: \"Any 3\""},
    {'B', {"50%: 1d6 × 1000", "25%: 1d3 × 1000", "25%: 2d10 × 100", "25%: 1d10 × 100", "30%: 1d8", "20%: 1d4"}, "10%: \"Armor Weapon\""},
    {'C', {"20%: 1d10 × 1000", "30%: 1d6 × 1000", "-", "10%: 1d6 × 100", "25%: 1d6", "20%: 1d3"}, "10%: \"Any 2\""},
    {'D', {"10%: 1d6 × 1000", "15%: 1d10 × 1000", "50%: 1d3 × 1000", "15%: 1d6 × 100", "30%: 1d10", "25%: 1d6"}, "15%: \"Any 2 + 1 Potion\""},
    {'E', {"5%: 1d6 × 1000", "25%: 1d10 × 1000", "25%: 1d4 × 1000", "25%: 3d6 × 100", "15%: 1d12", "10%: 1d6"}, "25%: \"Any 3 + 1 Scroll\""},
    {'F', {"-", "10%: 3d6 × 1000", "40%: 1d6 × 1000", "15%: 1d4 × 1000", "20%: 2d10", "10%: 1d8"}, "30%: \"Any 5 except weapons\""},
    {'G', {"-", "-", "50%: 2d10 × 1000", "50%: 1d10 × 1000", "30%: 3d6", "25%: 1d6"}, "35%: \"Any 5\""},
    {'H', {"25%: 3d6 × 1000", "40%: 2d10 × 1000", "55%: 2d10 × 1000", "40%: 1d8 × 1000", "50%: 3d10", "50%: 2d10"}, "15%: \"Any 6\""},
    {'I', {"-", "-", "-", "30%: 1d6 × 100", "55%: 2d6", "50%: 2d4"}, "15%: \"Any 1\""},
    {'J', {"100%: 3d8", "-", "-", "-", "-", "-"}, "-"},
    {'K', {"-", "100%: 3d6", "-", "-", "-", "-"}, "-"},
    {'L', {"-", "-", "-", "100%: 2d6", "-", "-"}, "-"},
    {'M', {"-", "-", "100%: 2d4", "-", "-", "-"}, "-"},
    {'N', {"-", "-", "-", "100%: 1d6", "-", "-"}, "-"},
    {'O', {"100%: 1d4 × 10", "100%: 1d3 × 10", "-", "-", "-", "-"}, "-"},
    {'P', {"-", "100%: 1d6 × 10", "-", "100%: 1d20", "-", "-"}, "-"},
    {'Q', {"-", "-", "-", "-", "100%: 1d4", "-"}, "-"},
    {'R', {"-", "-", "100%: 2d10", "100%: 1d6 × 10", "100%: 2d4", "100%: 1d3"}, "-"},
    {'S', {"-", "-", "-", "-", "-", "-"}, "100%: \"1-8 Potions\""},
    {'T', {"-", "-", "-", "-", "-", "-"}, "100%: \"1-4 Scrolls\""},
    {'U', {"-", "-", "-", "-", "90%: 2d8", "80%: 1d6"}, "70%: \"Any 1\""},
    {'V', {"-", "-", "-", "-", "-", "-"}, "100%: \"Any 2\""},
    {'W', {"-", "-", "100%: 5d6", "100%: 1d8", "60%: 2d8", "50%: 1d8"}, "60%: \"Any 2\""},
    {'X', {"-", "-", "-", "-", "-", "-"}, "100%: \"Any 2 Potions\""},
    {'Y', {"-", "-", "100%: 2d6 × 100", "-", "-", "-"}, "-"},
    {'Z', {"100%: 1d3 × 100", "100%: 1d4 × 100", "100%: 1d6 × 100", "100%: 1d4 × 100", "55%: 1d6", "50%: 2d6"}, "50%: \"Any 3\""},
};
// clang-format on

// The magic-item texts by number, each with the type that names it.
const std::pair<const char*, char> kMagicItemTextsAsWritten[16] = {
    {"Any 3", 'A'},
    {"Armor Weapon", 'B'},
    {"Any 2", 'C'},
    {"Any 2 + 1 Potion", 'D'},
    {"Any 3 + 1 Scroll", 'E'},
    {"Any 5 except weapons", 'F'},
    {"Any 5", 'G'},
    {"Any 6", 'H'},
    {"Any 1", 'I'},
    {"1-8 Potions", 'S'},
    {"1-4 Scrolls", 'T'},
    {"Any 1", 'U'},
    {"Any 2", 'V'},
    {"Any 2", 'W'},
    {"Any 2 Potions", 'X'},
    {"Any 3", 'Z'},
};

PortionRoll parsePortion(const char* cell)
{
    if (std::string_view(cell) == "-")
        return {}; // the default: one die of one side, times 1, at chance 0
    int chance = 0, dice = 0, sides = 0, multiplier = 1;
    const int read = std::sscanf(cell, "%d%%: %dd%d × %d", &chance, &dice, &sides, &multiplier);
    EXPECT_GE(read, 3) << "cannot read the cell " << cell;
    return {static_cast<std::uint16_t>(dice), static_cast<std::uint16_t>(sides),
            static_cast<std::uint16_t>(multiplier), static_cast<std::uint16_t>(chance)};
}

struct MagicAsWritten {
    int chance = 0;
    std::string text; // empty for "-"
    int index = 1;    // the default text 1 where the type names none
};

MagicAsWritten parseMagic(const RowAsWritten& row)
{
    MagicAsWritten magic;
    if (std::string_view(row.magic) == "-")
        return magic;
    char text[64] = {};
    EXPECT_EQ(std::sscanf(row.magic, "%d%%: \"%63[^\"]\"", &magic.chance, text), 2) << row.magic;
    magic.text = text;
    for (std::size_t i = 0; i < std::size(kMagicItemTextsAsWritten); ++i)
        if (kMagicItemTextsAsWritten[i].second == row.type)
            magic.index = static_cast<int>(i) + 1;
    return magic;
}

const std::array<const char*, 6> kPortionNames = {"Copper",   "Silver", "Gold",
                                                  "Platinum", "Gems",   "Art objects"};
const std::array<PortionRoll TreasureTypeRow::*, 6> kPortionFields = {
    &TreasureTypeRow::CopperRoll,   &TreasureTypeRow::SilverRoll, &TreasureTypeRow::GoldRoll,
    &TreasureTypeRow::PlatinumRoll, &TreasureTypeRow::GemRoll,    &TreasureTypeRow::ArtRoll,
};
const std::array<std::uint16_t Hoard::*, 6> kCountFields = {
    &Hoard::Copper,   &Hoard::Silver,   &Hoard::Gold,
    &Hoard::Platinum, &Hoard::GemCount, &Hoard::ArtCount,
};

// Every chance, die, side, multiplier and magic-item entry of all 26 rows.
TEST(TreasureTypeTable, EveryRowAsTheRulesWriteIt)
{
    ASSERT_EQ(std::size(kRowsAsWritten), TreasureTypeTable.size());
    for (std::size_t t = 0; t < std::size(kRowsAsWritten); ++t) {
        const RowAsWritten& written = kRowsAsWritten[t];
        ASSERT_EQ(written.type, static_cast<char>('A' + t));
        const TreasureTypeRow& row = TreasureTypeTable[t];
        for (std::size_t p = 0; p < kPortionFields.size(); ++p) {
            SCOPED_TRACE(std::string("type ") + written.type + ", " + kPortionNames[p] + " " +
                         written.portions[p]);
            const PortionRoll want = parsePortion(written.portions[p]);
            const PortionRoll& got = row.*kPortionFields[p];
            EXPECT_EQ(got.Chance, want.Chance);
            EXPECT_EQ(got.Dice, want.Dice);
            EXPECT_EQ(got.Sides, want.Sides);
            EXPECT_EQ(got.Multiplier, want.Multiplier);
        }
        SCOPED_TRACE(std::string("type ") + written.type + ", magic items " + written.magic);
        const MagicAsWritten magic = parseMagic(written);
        EXPECT_EQ(row.MagicItemChance, magic.chance);
        EXPECT_EQ(row.MagicItemIndex, magic.index);
    }
}

// The texts by number, and each text as the row that names it shows it.
TEST(TreasureTypeTable, MagicItemTextsAsTheRulesWriteThem)
{
    for (std::size_t i = 0; i < std::size(kMagicItemTextsAsWritten); ++i)
        EXPECT_EQ(MagicItemTexts.at(i), kMagicItemTextsAsWritten[i].first) << "text " << i + 1;

    TreasureRoller roller(17);
    for (const RowAsWritten& written : kRowsAsWritten) {
        SCOPED_TRACE(std::string("type ") + written.type);
        const MagicAsWritten magic = parseMagic(written);
        std::set<std::string> shown;
        for (int i = 0; i < 400; ++i) {
            roller.GetTreasureType(written.type);
            shown.insert(roller.hoard().MagicItems);
        }
        std::set<std::string> expected;
        if (magic.chance < 100)
            expected.insert("No");
        if (magic.chance > 0)
            expected.insert("Yes: " + magic.text);
        EXPECT_EQ(shown, expected);
    }
}

// Each type rolled many times from a running state: every count is 0 or its
// dice times its multiplier, every portion that can pass does and every one
// that can fail does, and the draws are the seven tests plus one per die of
// each portion that passed.
TEST(GetTreasureType, EveryTypeRollsByItsRowAsWritten)
{
    TreasureRoller roller(424242);
    for (const RowAsWritten& written : kRowsAsWritten) {
        SCOPED_TRACE(std::string("type ") + written.type);
        std::array<PortionRoll, 6> portions;
        for (std::size_t p = 0; p < portions.size(); ++p)
            portions[p] = parsePortion(written.portions[p]);
        std::array<std::set<int>, 6> seen;
        for (int i = 0; i < 3000; ++i) {
            const auto before = roller.random().draws();
            roller.GetTreasureType(written.type);
            std::uint64_t expectedDraws = 7;
            for (std::size_t p = 0; p < portions.size(); ++p) {
                const PortionRoll& want = portions[p];
                const int value = roller.hoard().*kCountFields[p];
                seen[p].insert(value);
                if (value == 0)
                    continue;
                ASSERT_EQ(value % want.Multiplier, 0) << kPortionNames[p] << " " << value;
                ASSERT_GE(value / want.Multiplier, want.Dice) << kPortionNames[p] << " " << value;
                ASSERT_LE(value / want.Multiplier, want.Dice * want.Sides)
                    << kPortionNames[p] << " " << value;
                expectedDraws += want.Dice;
            }
            ASSERT_EQ(roller.random().draws() - before, expectedDraws);
        }
        for (std::size_t p = 0; p < portions.size(); ++p) {
            SCOPED_TRACE(kPortionNames[p]);
            EXPECT_EQ(seen[p].contains(0), portions[p].Chance < 100);
            EXPECT_EQ(seen[p].size() > 1 || !seen[p].contains(0), portions[p].Chance > 0);
        }
    }
}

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
    EXPECT_EQ(h.HasMagicItems, c.magic != "No");
}

TEST(GetTreasureType, FirstCallAfterStart)
{
    const HoardCase cases[] = {
        {'A', 1000, 0, 1000, 0, 10, 3, "No", 12}, {'Z', 100, 100, 400, 100, 2, 4, "No", 14},
        {'J', 9, 0, 0, 0, 0, 0, "No", 10},        {'S', 0, 0, 0, 0, 0, 0, "Yes: 1-8 Potions", 7},
        {'a', 0, 0, 0, 0, 0, 0, "No", 7},         {'?', 0, 0, 0, 0, 0, 0, "No", 7},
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
            ASSERT_TRUE(h.HasMagicItems);
            ASSERT_EQ(roller.random().draws() - before, 7u);
        }
    }
    for (char letter : std::string("JKLMNOPQRY"))
        for (int i = 0; i < 200; ++i) {
            roller.GetTreasureType(letter);
            ASSERT_EQ(roller.hoard().MagicItems, "No") << letter;
            ASSERT_FALSE(roller.hoard().HasMagicItems) << letter;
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
        {"product above 65535",
         [](TreasureTypeRow& r) {
             r.SilverRoll = {2, 1, 65535, 100};
         },
         5},
        {"too many dice",
         [](TreasureTypeRow& r) {
             r.SilverRoll = {256, 6, 1, 100};
         },
         3},
        {"magic index 0", [](TreasureTypeRow& r) { r.MagicItemIndex = 0, r.MagicItemChance = 100; },
         8},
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
