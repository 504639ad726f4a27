#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "cli/roll_options.h"
#include "engine/roll_outputs.h"

namespace gildmere {
class TreasureRoller;
}

namespace gildmere::cli {

// Where the rolls of one run go: each roll's outputs arrive between its
// beginRoll and endRoll.
class RollReport : public RollOutputs {
public:
    // `seed` is the random state before the roll: it rolls the hoard again.
    virtual void beginRoll(std::uint64_t number, char letter, std::uint32_t seed) = 0;
    virtual void endRoll() = 0;
    // The roll threw; closes whatever of it stands half written.
    virtual void rollFailed() {}
    // After the last roll.
    virtual void finish() {}
};

// The report of `options.mode`. It takes each roll's values as the roll
// hands them out, and in trace mode attaches itself as the roller's trace
// while it lives.
std::unique_ptr<RollReport> makeReport(const RollOptions& options, TreasureRoller& roller,
                                       std::ostream& out);

} // namespace gildmere::cli
