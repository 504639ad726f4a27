#include "cli/roll_command.h"

#include <exception>
#include <ostream>
#include <stdexcept>

#include "cli/roll_options.h"
#include "cli/roll_reports.h"
#include "cli/type_listing.h"
#include "engine/range_error.h"
#include "layout/window_seed.h"
#include "roll/treasure_roller.h"

namespace gildmere::cli {

int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    return runRoll(args, out, err, TreasureTypeTable);
}

int runRoll(std::span<const std::string> args, std::ostream& out, std::ostream& err,
            const TreasureTypeRows& table, SeedSource seeds)
{
    std::uint64_t number = 0;
    char letter = ' ';
    try {
        const ParsedCommandLine command = parseRollOptions(args, out, err);
        if (!command.options)
            return command.exitStatus;
        RollOptions options = *command.options;

        if (options.listTypes) {
            out << typeListing(table);
        } else {
            if (options.randomSeed)
                options.seed = layout::seedFromSystem(seeds);
            TreasureRoller roller(options.seed, table);
            const auto report = makeReport(options, roller, out);
            try {
                for (std::uint64_t pass = 0; pass < options.count && out; ++pass) {
                    for (const char typeLetter : options.sequence) {
                        letter = typeLetter;
                        report->beginRoll(++number, letter, roller.random().state());
                        roller.Roll(letter, *report);
                        report->endRoll();
                    }
                }
                if (out)
                    report->finish();
            } catch (...) {
                report->rollFailed();
                throw;
            }
        }
        out.flush();
        if (!out) {
            err << "gildmere-roll: cannot write the output\n";
            return kExitFailed;
        }
        return kExitOk;
    } catch (const std::exception& error) {
        err << "gildmere-roll: ";
        if (number > 0)
            err << "roll " << number << " (type " << letter << ") failed: ";
        err << oneLine(ShownMessage(error)) << '\n';
    } catch (...) {
        err << "gildmere-roll: unexpected error\n";
    }
    return kExitFailed;
}

} // namespace gildmere::cli
