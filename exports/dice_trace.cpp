/*
 * Writes a roll's trace as text into the caller's string. Each chance test opens a line, and a
 * passed portion's dice finish that line after "; ". Each gem and art object gets a whole numbered
 * line of its own. m_lineOpen marks a chance line still waiting for its newline: every entry but
 * portionDice first calls closeLine, and endRoll calls it last.
 */
#include "exports/dice_trace.h"

#include <string>

#include "art/art_objects.h"
#include "exports/text_columns.h"
#include "gems/gem_catalogue.h"

namespace gildmere {

void DiceTrace::beginRoll()
{
    m_gems = 0;
    m_artObjects = 0;
    m_lineOpen = false;
}

void DiceTrace::chanceTest(std::string_view portion, int chance, int roll, bool passed)
{
    closeLine();
    writeLabel(m_out, m_indent, portion, kReportLabelWidth);
    m_out += "d100 = ";
    writeRight(m_out, NumberText(roll), 3);
    // A chance of 25 against a roll of 42 ends ", needs 25 or less: no". Chances of 0 or less and
    // of 100 or more get their own wording, since such a test can only fail or only pass.
    if (chance <= 0) {
        m_out += ", no chance";
    } else if (chance >= 100) {
        m_out += ", always";
    } else {
        m_out += ", needs ";
        AppendNumber(m_out, chance);
        m_out += " or less";
    }
    m_out += passed ? ": yes" : ": no";
    // Left open so that portionDice, when the test passed, can finish this same line.
    m_lineOpen = true;
}

void DiceTrace::portionDice(std::string_view, int dice, int sides,
                            std::span<const std::uint8_t> faces, int multiplier, int value)
{
    // Always right after its passed chance test, on the same line.
    m_out += "; ";
    writeDice(dice, sides, faces, multiplier, value);
}

void DiceTrace::gem(const GemDice& dice, const Gem& gem)
{
    closeLine();
    writeItemLabel("Gem ", ++m_gems);
    m_out += "class d100 = ";
    AppendNumber(m_out, dice.classRoll);
    m_out.append(": ").append(GemCatalogue::GemClassName(gem.GemClass)).append(", stone d");
    AppendNumber(m_out, dice.stones);
    m_out += " = ";
    AppendNumber(m_out, dice.stoneDraw);
    // A stone draw of 0 counts as stone 1, so a draw that differs from the stored stone carries a
    // note, as in "stone d4 = 0 (counts as 1)".
    if (dice.stoneDraw != gem.StoneType)
        m_out += " (counts as 1)";
    m_out.append(": ").append(GemCatalogue::StoneOf(gem.GemClass, gem.StoneType).name);
    m_out += ", variation d6 = ";
    AppendNumber(m_out, dice.variation);
    m_out += ", raise d6 = ";
    AppendNumber(m_out, dice.raise);
    m_out += ", cut d4 = ";
    AppendNumber(m_out, dice.cut);
    m_out += ": ";
    switch (dice.outcome) {
    case GemVariation::NextClassUp:
        m_out += "next class up";
        break;
    case GemVariation::Plus5000:
        m_out += "plus 5000";
        break;
    case GemVariation::Doubled:
        m_out += "doubled";
        break;
    case GemVariation::Raised:
        m_out += "raised by ";
        AppendNumber(m_out, dice.percent);
        m_out += '%';
        break;
    case GemVariation::Cut:
        m_out += "cut by ";
        AppendNumber(m_out, dice.percent);
        m_out += '%';
        break;
    case GemVariation::Halved:
        m_out += "halved";
        break;
    case GemVariation::NextClassDown:
        m_out += "next class down";
        break;
    case GemVariation::Minus5:
        m_out += "minus 5";
        break;
    }
    m_out += ", worth ";
    AppendNumber(m_out, gem.Value);
    // The gem line ends itself, so m_lineOpen stays false, as closeLine left it.
    m_out += '\n';
}

void DiceTrace::artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                          int multiplier, const ArtObject& artObject)
{
    closeLine();
    writeItemLabel("Art ", ++m_artObjects);
    m_out += "band d100 = ";
    AppendNumber(m_out, bandRoll);
    m_out += ": ";
    writeDice(dice, sides, faces, multiplier, artObject.Value);
    m_out += ", kind d35 = ";
    AppendNumber(m_out, int{artObject.Kind});
    m_out.append(": ").append(ArtKindName(artObject.Kind)).append("\n");
}

void DiceTrace::closeLine()
{
    if (m_lineOpen)
        m_out += '\n';
    m_lineOpen = false;
}

// Pads "Gem 3" or "Art 2" to the same width as the portion labels, so that the entries line up.
void DiceTrace::writeItemLabel(std::string_view kind, unsigned number)
{
    std::string label(kind);
    AppendNumber(label, number);
    writeLabel(m_out, m_indent, label, kReportLabelWidth);
}

// Writes the faces as they counted, joined by plus signs, then any multiplier other than 1, then
// the value the caller passed. Dice 2, sides 10, faces 4 and 1, multiplier 100 and value 500 give
// "2d10 [4+1] x 100 = 500".
void DiceTrace::writeDice(int dice, int sides, std::span<const std::uint8_t> faces, int multiplier,
                          int value)
{
    AppendNumber(m_out, dice);
    m_out += 'd';
    AppendNumber(m_out, sides);
    m_out += " [";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (i)
            m_out += '+';
        AppendNumber(m_out, int{faces[i]});
    }
    m_out += ']';
    if (multiplier != 1) {
        m_out += " x ";
        AppendNumber(m_out, multiplier);
    }
    m_out += " = ";
    AppendNumber(m_out, value);
}

} // namespace gildmere
