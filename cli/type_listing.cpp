/*
 * Builds the plain-text listing of the treasure types. typeListing writes an introduction, then a
 * table of the four coins, then one of gems, art objects and magic items, then a note on reading
 * them. appendTable turns each row's parts into cells with portionText or magicText and lays them
 * out with appendRow, naming row i by the letter 'A' + i.
 */
#include "cli/type_listing.h"

#include <span>
#include <string_view>
#include <vector>

#include "engine/range_error.h"
#include "exports/text_columns.h"
#include "roll/hoard_text.h"

namespace gildmere::cli {
namespace {

constexpr std::size_t kLetterWidth = 6;
constexpr std::size_t kPartWidth = 18; // "100% 2d10 x 1000" and two blanks
constexpr std::size_t kChanceWidth = 5;
constexpr std::string_view kNever = "-";

// Pairs a column heading with a pointer to the PortionRoll member it shows, so the same loop in
// appendTable builds both tables.
struct Part {
    std::string_view name;
    PortionRoll TreasureTypeRow::*roll;
};
constexpr Part kCoins[] = {
    {"Copper", &TreasureTypeRow::CopperRoll},
    {"Silver", &TreasureTypeRow::SilverRoll},
    {"Gold", &TreasureTypeRow::GoldRoll},
    {"Platinum", &TreasureTypeRow::PlatinumRoll},
};
constexpr Part kGoods[] = {
    {"Gems", &TreasureTypeRow::GemRoll},
    {"Art objects", &TreasureTypeRow::ArtRoll},
};

// Pads the chance and its percent sign to kChanceWidth, so that the dice start in the same column
// after "25%" and after "100%".
void appendChance(std::string& out, int chance)
{
    writeLabel(out, "", NumberText(chance) + "%", kChanceWidth);
}

// "25%  1d3 x 1000", "100% 3d8", or a dash for a part that never comes.
std::string portionText(const PortionRoll& portion)
{
    // A zero chance gives a dash whatever the dice hold, so parts left at their default of 1d1
    // times 1 never show as dice.
    if (portion.Chance == 0)
        return std::string(kNever);
    std::string text;
    appendChance(text, portion.Chance);
    AppendNumber(text, portion.Dice);
    text += 'd';
    AppendNumber(text, portion.Sides);
    // A multiplier of 1 is not shown: a chance of 30 with one eight-sided die reads "30%  1d8".
    if (portion.Multiplier != 1) {
        text += " x ";
        AppendNumber(text, portion.Multiplier);
    }
    return text;
}

std::string magicText(const TreasureTypeRow& row)
{
    // The chance is tested before the index, so a type with no magic items needs no valid index.
    // An index outside 1..16 throws RangeError, and the whole listing fails with it.
    if (row.MagicItemChance == 0)
        return std::string(kNever);
    if (row.MagicItemIndex < 1 || row.MagicItemIndex > MagicItemTexts.size())
        throw RangeError();
    std::string text;
    appendChance(text, row.MagicItemChance);
    text += MagicItemTexts[row.MagicItemIndex - 1u];
    return text;
}

// One line: the first cell, then each cell in its column; the last is not
// padded, so that no line ends in blanks.
void appendRow(std::string& out, std::string_view first, std::span<const std::string> cells)
{
    // cells must not be empty, because the last cell is read with back().
    writeLabel(out, "", first, kLetterWidth);
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        writeLabel(out, "", cells[i], kPartWidth);
    out += cells.back();
    out += '\n';
}

// A table of the letters by `parts`, with the magic items as a last column
// when `magic`.
void appendTable(std::string& out, const TreasureTypeRows& table, std::span<const Part> parts,
                 bool magic)
{
    std::vector<std::string> cells;
    for (const Part& part : parts)
        cells.emplace_back(part.name);
    if (magic)
        cells.emplace_back("Magic items");
    appendRow(out, "Type", cells);
    for (std::size_t i = 0; i < table.size(); ++i) {
        cells.clear();
        for (const Part& part : parts)
            cells.push_back(portionText(table[i].*part.roll));
        if (magic)
            cells.push_back(magicText(table[i]));
        appendRow(out, std::string(1, static_cast<char>('A' + i)), cells);
    }
}

} // namespace

std::string typeListing(const TreasureTypeRows& table)
{
    std::string out = "What each treasure type holds: the chance of each part, then its dice.\n\n";
    appendTable(out, table, kCoins, false);
    out += '\n';
    appendTable(out, table, kGoods, true);
    out += "\nA part is in the hoard when a d100 comes up at or under its chance; then\n"
           "its dice say how many: 2d10 x 100 is two ten-sided dice times 100, 2d6\n"
           "two six-sided dice. A dash: never. The stone and value of each gem, and\n"
           "the kind and value of each art object, are rolled after.\n";
    return out;
}

} // namespace gildmere::cli
