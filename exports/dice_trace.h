#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/roll_trace.h"

namespace gildmere {

// The dice of a roll as they fell, appended to `out` as lines of text while
// it rolls, each after `indent`: every chance test, the dice of each portion,
// gem and art object. What `gildmere-roll --trace` prints and the page shows
// with the dice.
class DiceTrace : public RollTrace {
public:
    DiceTrace(std::string& out, std::string_view indent) : m_out(out), m_indent(indent) {}

    // Around each roll: numbers the gems and art objects from 1, and ends the
    // last line.
    void beginRoll();
    void endRoll() { closeLine(); }

    void chanceTest(std::string_view portion, int chance, int roll, bool passed) override;
    void portionDice(std::string_view portion, int dice, int sides,
                     std::span<const std::uint8_t> faces, int multiplier, int value) override;
    void gem(const GemDice& dice, const Gem& gem) override;
    void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                   int multiplier, const ArtObject& artObject) override;

private:
    void closeLine();
    void writeItemLabel(std::string_view kind, unsigned number);
    void writeDice(int dice, int sides, std::span<const std::uint8_t> faces, int multiplier,
                   int value);

    std::string& m_out;
    std::string m_indent;
    unsigned m_gems = 0;
    unsigned m_artObjects = 0;
    bool m_lineOpen = false;
};

} // namespace gildmere
