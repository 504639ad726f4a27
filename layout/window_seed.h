#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system_seed.h"

// The windows' one option, --seed, and the title that names the seed: the
// Qt window and the Windows window read and show it alike.
namespace gildmere::layout {

inline constexpr std::string_view kSeedOption = "--seed";
inline constexpr std::string_view kRandomSeedWord = "random";

// What --seed asks for: the random state before the first press, or one
// from the system.
struct SeedRequest {
    bool given = false;      // without --seed: state 0 and the plain title
    bool fromSystem = false; // --seed random
    std::uint32_t seed = 0;  // the number given
};

// A mistake on a window's command line; what() is one line without the
// program's name.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `value` as --seed's value: a whole number 0..4294967295 in plain decimal
// digits, or "random". Else CommandLineError.
SeedRequest readSeedValue(std::string_view value);

// The messages for --seed without a value and for --seed given twice.
std::string seedValueMissing();
std::string seedGivenTwice();

// A window's command line with its --seed options taken out. Both windows
// take the option by this one rule, spelt as the help gives it, "--seed
// VALUE" or "--seed=VALUE"; Qt's single-dash spelling of its own options
// ("-seed") is not the option, so that the two windows agree.
struct SeedArguments {
    std::vector<std::string> values; // each --seed's value, in order
    bool valueMissing = false;       // --seed last, with nothing after it
    std::vector<std::string> others; // every other argument, in order
};

// `arguments` without the program's name. `takesValue` names the other
// options that take the next argument as their value, which stays theirs
// even where it reads "--seed". The options end at "--": it and all after
// it are others.
SeedArguments takeSeedArguments(std::span<const std::string> arguments,
                                bool (*takesValue)(std::string_view option) = nullptr);

// What the taken --seed options ask for, with the mistakes in this order:
// a value missing, the option given twice whatever the values, the value.
SeedRequest readSeedRequest(const SeedArguments& seeds);

// The Windows window's command line, without the program's name: nothing,
// or --seed once. Anything else is a CommandLineError.
SeedRequest readWindowArguments(std::span<const std::string> arguments);

// Where a window starts: the seed given, one from `systemSeed` for
// "random", nothing without --seed. A system without a seed is a
// std::runtime_error with one line to show.
std::optional<std::uint32_t> startingSeed(const SeedRequest& request,
                                          std::uint32_t (*systemSeed)() = SystemSeed);

// A seed from `systemSeed` for --seed random, in the windows and in
// gildmere-roll alike; where the system has none, a std::runtime_error whose
// one line names the option.
std::uint32_t seedFromSystem(std::uint32_t (*systemSeed)() = SystemSeed);

// "Gildmere", or "Seed 12345 - Gildmere" for a window started at a seed.
std::string windowTitle(std::optional<std::uint32_t> seed);

// `text` quoted for a one-line error: in single quotes, bytes other than
// printable ASCII as \xHH, cut after 40 bytes.
std::string quotedArgument(std::string_view text);

} // namespace gildmere::layout
