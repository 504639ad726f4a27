#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>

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
    virtual void beginRoll(std::uint64_t number, char letter) = 0;
    virtual void endRoll() = 0;
    // The roll threw; closes whatever of it stands half written.
    virtual void rollFailed() {}
    // After the last roll.
    virtual void finish() {}
};

// The report of `options.mode`. It reads the hoard and the current gem from
// `roller`, and in trace mode attaches itself as the roller's trace while it
// lives.
std::unique_ptr<RollReport> makeReport(const RollOptions& options, TreasureRoller& roller,
                                       std::ostream& out);

// An art line, "» KIND worth VALUE gold.", read back.
struct ArtLine {
    std::string_view kind;
    std::uint32_t value = 0;
};
ArtLine readArtLine(std::string_view line);

} // namespace gildmere::cli
