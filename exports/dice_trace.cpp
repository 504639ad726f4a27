#include "exports/dice_trace.h"

#include <string>

#include "art/art_objects.h"
#include "exports/text_columns.h"
#include "gems/gem_catalogue.h"

namespace gildmere {
namespace {

// The text report's label column, so that the dice line up under the hoard.
constexpr std::size_t kLabelWidth = 13;

} // namespace

void DiceTrace::beginRoll()
{
    m_gems = 0;
    m_artObjects = 0;
    m_lineOpen = false;
}

void DiceTrace::chanceTest(std::string_view portion, int chance, int roll, bool passed)
{
    closeLine();
    writeLabel(m_out, m_indent, portion, kLabelWidth);
    char buffer[32];
    m_out += "d100 = ";
    writeRight(m_out, digits(roll, buffer), 3);
    if (chance <= 0) {
        m_out += ", no chance";
    } else if (chance >= 100) {
        m_out += ", always";
    } else {
        m_out += ", needs ";
        appendNumber(m_out, chance);
        m_out += " or less";
    }
    m_out += passed ? ": yes" : ": no";
    m_lineOpen = true;
}

void DiceTrace::portionDice(std::string_view, int dice, int sides,
                            std::span<const std::uint8_t> faces, int multiplier, int value)
{
    // Always right after its passed chance test, on the same line.
    m_out += "; ";
    writeDice(dice, sides, faces, multiplier, value);
}

void DiceTrace::gem(int classRoll, std::uint32_t stoneRange, std::uint32_t stoneDraw, int variation,
                    int raise, int cut, const Gem& gem)
{
    const int gemClass = gem.GemClass;
    closeLine();
    writeItemLabel("Gem ", ++m_gems);
    m_out += "class d100 = ";
    appendNumber(m_out, classRoll);
    m_out.append(": ").append(GemCatalogue::GemClassName(gemClass)).append(", stone d");
    appendNumber(m_out, stoneRange - 1);
    m_out += " = ";
    appendNumber(m_out, stoneDraw);
    if (stoneDraw == 0)
        m_out += " (counts as 1)";
    m_out.append(": ").append(GemCatalogue::StoneOf(gemClass, gem.StoneType).name);
    m_out += ", variation d6 = ";
    appendNumber(m_out, variation);
    m_out += ", raise d6 = ";
    appendNumber(m_out, raise);
    m_out += ", cut d4 = ";
    appendNumber(m_out, cut);
    m_out += ": ";
    switch (variation) {
    case 1:
        m_out += gemClass <= 4 ? "next class up" : "plus 5000";
        break;
    case 2:
        m_out += "doubled";
        break;
    case 3:
        m_out += "raised by ";
        appendNumber(m_out, raise * 10);
        m_out += '%';
        break;
    case 4:
        m_out += "cut by ";
        appendNumber(m_out, cut * 10);
        m_out += '%';
        break;
    case 5:
        m_out += "halved";
        break;
    default:
        m_out += gemClass >= 2 ? "next class down" : "minus 5";
        break;
    }
    m_out += ", worth ";
    appendNumber(m_out, gem.Value);
    m_out += '\n';
}

void DiceTrace::artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                          int multiplier, const ArtObject& artObject)
{
    closeLine();
    writeItemLabel("Art ", ++m_artObjects);
    m_out += "band d100 = ";
    appendNumber(m_out, bandRoll);
    m_out += ": ";
    writeDice(dice, sides, faces, multiplier, artObject.Value);
    m_out += ", kind d35 = ";
    appendNumber(m_out, int{artObject.Kind});
    m_out.append(": ").append(ArtKindName(artObject.Kind)).append("\n");
}

void DiceTrace::closeLine()
{
    if (m_lineOpen)
        m_out += '\n';
    m_lineOpen = false;
}

void DiceTrace::writeItemLabel(std::string_view kind, unsigned number)
{
    char buffer[32];
    std::string label(kind);
    label += digits(number, buffer);
    writeLabel(m_out, m_indent, label, kLabelWidth);
}

void DiceTrace::writeDice(int dice, int sides, std::span<const std::uint8_t> faces, int multiplier,
                          int value)
{
    appendNumber(m_out, dice);
    m_out += 'd';
    appendNumber(m_out, sides);
    m_out += " [";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (i)
            m_out += '+';
        appendNumber(m_out, int{faces[i]});
    }
    m_out += ']';
    if (multiplier != 1) {
        m_out += " x ";
        appendNumber(m_out, multiplier);
    }
    m_out += " = ";
    appendNumber(m_out, value);
}

} // namespace gildmere
