#pragma once

#include <cstdint>
#include <string_view>

#include "engine/hoard.h"
#include "engine/random_source.h"
#include "engine/treasure_type_table.h"
#include "gems/gem_catalogue.h"
#include "gems/gem_generation.h"

namespace gildmere {

class RollOutputs;
class RollTrace;

// All the state of one window or one batch run: the random source, the
// hoard, the gem catalogue and the current gem. Nothing here is global, so
// two rollers never share a draw.
class TreasureRoller {
public:
    // `table` is the treasure-type table to roll by; tests hand in broken ones.
    explicit TreasureRoller(std::uint32_t randomState = 0,
                            const TreasureTypeRows& table = TreasureTypeTable);
    TreasureRoller(const TreasureRoller&) = delete;
    TreasureRoller& operator=(const TreasureRoller&) = delete;

    // Fills the gem catalogue; draws nothing. The constructor has done it
    // already, so a new roller is ready to roll; calling it again is harmless.
    void AssignGemValues() { m_catalogue.AssignGemValues(); }

    // One press of "Roll Treasure" with `letter` selected: empties both lists,
    // rolls the hoard, its gems and art objects, then sets the seven texts.
    // Outputs that keep no text get the same draws and hoard and no text.
    // A RangeError leaves the roll where it stood: lines already appended,
    // hoard fields already stored and every draw made stay, and the texts
    // still show the previous roll.
    void Roll(char letter, RollOutputs& outputs);

    // Rolls the hoard of one treasure type; any character outside "A".."Z"
    // rolls the default row (nothing, after seven draws).
    void GetTreasureType(char Letter);

    void setTrace(RollTrace* trace);

    const Hoard& hoard() const { return m_hoard; }
    // What the gems and the art objects of the last completed roll are worth
    // in all, in gold; lines kept or not.
    int gemGold() const { return m_gemGold; }
    int artGold() const { return m_artGold; }
    RandomSource& random() { return m_random; }
    const RandomSource& random() const { return m_random; }
    GemGenerator& gems() { return m_gems; }
    const GemCatalogue& catalogue() const { return m_catalogue; }

private:
    std::uint16_t rollPortion(std::string_view name, const PortionRoll& portion);

    RandomSource m_random;
    TreasureTypeRows m_table; // a copy, so a caller's table need not outlive the roller
    Hoard m_hoard;
    GemCatalogue m_catalogue;
    GemGenerator m_gems;
    RollTrace* m_trace = nullptr;
    int m_gemGold = 0;
    int m_artGold = 0;
};

// How a count shows in its field: decimal digits, except that 0 shows as a
// single space so an empty portion leaves the field blank.
std::string_view CountText(std::uint16_t value, char (&buffer)[8]);

} // namespace gildmere
