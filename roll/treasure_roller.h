#pragma once

#include <cstdint>
#include <string_view>

#include "engine/hoard.h"
#include "engine/random_source.h"
#include "engine/treasure_type_table.h"
#include "gems/gem_generation.h"

namespace gildmere {

class RollOutputs;
class RollTrace;

// All the state of one window or one batch run: the random source, the
// hoard and the current gem. Nothing here is global, so
// two rollers never share a draw.
class TreasureRoller {
public:
    // `table` is the treasure-type table to roll by; tests hand in broken ones.
    explicit TreasureRoller(std::uint32_t randomState = 0,
                            const TreasureTypeRows& table = TreasureTypeTable);
    TreasureRoller(const TreasureRoller&) = delete;
    TreasureRoller& operator=(const TreasureRoller&) = delete;

    // One press of "Roll Treasure" with `letter` selected: empties both lists,
    // rolls the hoard, hands out its gems and art objects as they are rolled,
    // then the hoard. A RangeError leaves the roll where it stood: items
    // already handed out, hoard fields already stored and every draw made
    // stay, and the outputs get no hoard, so texts still show the last roll.
    void Roll(char letter, RollOutputs& outputs);

    // Rolls the hoard of one treasure type; any character outside "A".."Z"
    // rolls the default row (nothing, after seven draws).
    void GetTreasureType(char Letter);

    void setTrace(RollTrace* trace);

    const Hoard& hoard() const { return m_hoard; }
    RandomSource& random() { return m_random; }
    const RandomSource& random() const { return m_random; }

private:
    RolledChance rollChance(std::string_view name, int chance);
    std::uint16_t rollPortion(std::string_view name, const PortionRoll& portion);

    RandomSource m_random;
    TreasureTypeRows m_table; // a copy, so a caller's table need not outlive the roller
    Hoard m_hoard;
    GemGenerator m_gems;
    RollTrace* m_trace = nullptr;
};

} // namespace gildmere
