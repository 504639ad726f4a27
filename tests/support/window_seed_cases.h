#pragma once

// Command lines that both windows must read alike: the Windows window's test
// gives them to readWindowArguments, the Qt window's to answerCommandLine.

#include <string>
#include <utility>
#include <vector>

#include "layout/window_seed.h"

namespace gildmere::testing {

// A seed's mistake reads the same in both windows; an unknown option and an
// argument are named by both, each window in its own words after the name.
enum class Refusal { None, Seed, UnknownOption, UnexpectedArgument };

struct WindowSeedCase {
    const char* name;
    std::vector<std::string> args; // without the program's name
    layout::SeedRequest request;   // where the window opens
    Refusal refusal = Refusal::None;
    std::string said; // Seed: the whole line; else the quoted argument named
};

inline const std::vector<WindowSeedCase>& windowSeedCases()
{
    using layout::SeedRequest;
    const std::string expected = "expected a whole number from 0 to 4294967295 or 'random'";
    const std::string needsValue =
        "--seed needs a value: a whole number from 0 to 4294967295 or 'random'";
    const std::string twice = "--seed is given more than once; give it once";
    const auto notANumber = [&](const std::string& quoted) {
        return "--seed " + quoted + " is not a number; " + expected;
    };
    const auto outOfRange = [&](const std::string& quoted) {
        return "--seed " + quoted + " is out of range; " + expected;
    };
    const auto opens = [](const char* name, std::vector<std::string> args, SeedRequest request) {
        return WindowSeedCase{name, std::move(args), request, Refusal::None, {}};
    };
    const auto refused = [](const char* name, std::vector<std::string> args, Refusal refusal,
                            std::string said) {
        return WindowSeedCase{name, std::move(args), {}, refusal, std::move(said)};
    };
    static const std::vector<WindowSeedCase> cases = {
        opens("nothing", {}, {false, false, 0}),
        opens("a seed", {"--seed", "12345"}, {true, false, 12345}),
        opens("the lowest", {"--seed", "0"}, {true, false, 0}),
        opens("the highest", {"--seed", "4294967295"}, {true, false, 4294967295u}),
        opens("with =", {"--seed=7"}, {true, false, 7}),
        opens("leading zeros", {"--seed", "007"}, {true, false, 7}),
        opens("random", {"--seed", "random"}, {true, true, 0}),
        opens("random with =", {"--seed=random"}, {true, true, 0}),

        refused("no value", {"--seed"}, Refusal::Seed, needsValue),
        refused("an empty value", {"--seed="}, Refusal::Seed, needsValue),
        refused("a word", {"--seed", "x"}, Refusal::Seed, notANumber("'x'")),
        // Only the exact word is the random seed.
        refused("a capital", {"--seed", "Random"}, Refusal::Seed, notANumber("'Random'")),
        refused("random and more", {"--seed", "randomly"}, Refusal::Seed, notANumber("'randomly'")),
        refused("random and a digit", {"--seed=random5"}, Refusal::Seed, notANumber("'random5'")),
        refused("part of random", {"--seed", "rand"}, Refusal::Seed, notANumber("'rand'")),
        refused("a blank first", {"--seed", " 5"}, Refusal::Seed, notANumber("' 5'")),
        refused("a sign", {"--seed", "+5"}, Refusal::Seed, notANumber("'+5'")),
        refused("hexadecimal", {"--seed", "0x10"}, Refusal::Seed, notANumber("'0x10'")),
        refused("an exponent", {"--seed", "1e3"}, Refusal::Seed, notANumber("'1e3'")),
        refused("one past the highest", {"--seed", "4294967296"}, Refusal::Seed,
                outOfRange("'4294967296'")),
        refused("far past the highest", {"--seed", "99999999999999999999999"}, Refusal::Seed,
                outOfRange("'99999999999999999999999'")),
        refused("negative", {"--seed", "-1"}, Refusal::Seed, outOfRange("'-1'")),
        refused("twice, the same", {"--seed", "1", "--seed", "1"}, Refusal::Seed, twice),
        refused("twice, a number and random", {"--seed=1", "--seed", "random"}, Refusal::Seed,
                twice),
        refused("twice, a bad value first", {"--seed", "x", "--seed", "1"}, Refusal::Seed, twice),
        refused("twice, the second without a value", {"--seed", "1", "--seed"}, Refusal::Seed,
                needsValue),
        // Whatever follows --seed is its value, an option too.
        refused("the option again as the value", {"--seed", "--seed"}, Refusal::Seed,
                notANumber("'--seed'")),
        refused("the next option as the value", {"--seed", "--help"}, Refusal::Seed,
                notANumber("'--help'")),
        refused("unprintable bytes", {"--seed", "5\x01\xC3\xA9"}, Refusal::Seed,
                notANumber("'5\\x01\\xC3\\xA9'")),
        refused("a DEL byte", {"--seed", "5\x7F"}, Refusal::Seed, notANumber("'5\\x7F'")),

        // One spelling: the help's, in both windows.
        refused("one dash", {"-seed", "7"}, Refusal::UnknownOption, "'-seed'"),
        refused("one dash with =", {"-seed=5"}, Refusal::UnknownOption, "'-seed'"),
        refused("the value run on", {"--seed5"}, Refusal::UnknownOption, "'--seed5'"),
        refused("a capital in the name", {"--Seed", "5"}, Refusal::UnknownOption, "'--Seed'"),
        refused("another option", {"--speed", "5"}, Refusal::UnknownOption, "'--speed'"),
        refused("an unknown option after a bad seed", {"--seed", "x", "--speed=5"},
                Refusal::UnknownOption, "'--speed'"),

        refused("an argument", {"hoard.txt"}, Refusal::UnexpectedArgument, "'hoard.txt'"),
        refused("a seed and an argument", {"--seed", "5", "A"}, Refusal::UnexpectedArgument, "'A'"),
        refused("an argument and a bad seed", {"A", "--seed", "x"}, Refusal::Seed,
                notANumber("'x'")),
    };
    return cases;
}

} // namespace gildmere::testing
