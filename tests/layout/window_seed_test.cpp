#include "layout/window_seed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gildmere::layout {
namespace {

const std::string kExpected = "expected a whole number from 0 to 4294967295 or 'random'";

// The Windows window's whole command line: what it starts at, or the one line
// it shows instead. Qt's window reads the option with Qt's parser, and the
// value through readSeedValue, which these cases cover too.
TEST(WindowSeed, CommandLineGivesASeedOrOneLine)
{
    struct Case {
        std::vector<std::string> args;
        SeedRequest request;
        std::string error; // empty where the line is good
    };
    const Case cases[] = {
        {{}, {false, false, 0}, ""},
        {{"--seed", "0"}, {true, false, 0}, ""},
        {{"--seed", "12345"}, {true, false, 12345}, ""},
        {{"--seed", "4294967295"}, {true, false, 4294967295u}, ""},
        {{"--seed=7"}, {true, false, 7}, ""},
        {{"--seed", "007"}, {true, false, 7}, ""},
        {{"--seed", "random"}, {true, true, 0}, ""},
        {{"--seed=random"}, {true, true, 0}, ""},
        {{"--seed"}, {}, "--seed needs a value: a whole number from 0 to 4294967295 or 'random'"},
        {{"--seed="}, {}, "--seed needs a value: a whole number from 0 to 4294967295 or 'random'"},
        {{"--seed", "x"}, {}, "--seed 'x' is not a number; " + kExpected},
        {{"--seed", "Random"}, {}, "--seed 'Random' is not a number; " + kExpected},
        {{"--seed", " 5"}, {}, "--seed ' 5' is not a number; " + kExpected},
        {{"--seed", "+5"}, {}, "--seed '+5' is not a number; " + kExpected},
        {{"--seed", "0x10"}, {}, "--seed '0x10' is not a number; " + kExpected},
        {{"--seed", "1e3"}, {}, "--seed '1e3' is not a number; " + kExpected},
        {{"--seed", "4294967296"}, {}, "--seed '4294967296' is out of range; " + kExpected},
        {{"--seed", "99999999999999999999999"},
         {},
         "--seed '99999999999999999999999' is out of range; " + kExpected},
        {{"--seed", "-1"}, {}, "--seed '-1' is out of range; " + kExpected},
        {{"--seed", "1", "--seed", "1"}, {}, "--seed is given more than once; give it once"},
        {{"--seed=1", "--seed", "random"}, {}, "--seed is given more than once; give it once"},
        {{"--seed", "x", "--seed", "1"}, {}, "--seed is given more than once; give it once"},
        {{"--seed", "--seed"}, {}, "--seed '--seed' is not a number; " + kExpected},
        {{"--seed", "5\x01\xC3\xA9"},
         {},
         "--seed '5\\x01\\xC3\\xA9' is not a number; " + kExpected},
        {{"--speed", "5"},
         {},
         "unknown option '--speed'; the window takes only --seed N or --seed random"},
        {{"-seed=5"},
         {},
         "unknown option '-seed'; the window takes only --seed N or --seed random"},
        {{"hoard.txt"}, {}, "unexpected argument 'hoard.txt'; the window opens no files"},
        {{"--seed", "5", "A"}, {}, "unexpected argument 'A'; the window opens no files"},
        {{"A", "--seed", "x"}, {}, "--seed 'x' is not a number; " + kExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        if (c.error.empty()) {
            const SeedRequest request = readWindowArguments(c.args);
            EXPECT_EQ(request.given, c.request.given);
            EXPECT_EQ(request.fromSystem, c.request.fromSystem);
            EXPECT_EQ(request.seed, c.request.seed);
        } else {
            try {
                readWindowArguments(c.args);
                ADD_FAILURE() << "no error";
            } catch (const CommandLineError& error) {
                EXPECT_EQ(error.what(), c.error);
            }
        }
    }
}

TEST(WindowSeed, AQuotedValueIsCutAfterFortyBytes)
{
    const std::string value = std::string(50, '9') + "x";
    try {
        readSeedValue(value);
        ADD_FAILURE() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(error.what(),
                  "--seed '" + std::string(40, '9') + "...' is not a number; " + kExpected);
    }
}

std::uint32_t fixedSeed()
{
    return 3141592653u;
}

std::uint32_t noSeed()
{
    throw std::runtime_error("no device");
}

// The seed a window starts at, and the title that names it.
TEST(WindowSeed, StartingSeedAndTitle)
{
    EXPECT_EQ(startingSeed({}, noSeed), std::nullopt);
    EXPECT_EQ(startingSeed({true, false, 12345}, noSeed), 12345u);
    EXPECT_EQ(startingSeed({true, false, 0}, noSeed), 0u);
    EXPECT_EQ(startingSeed({true, true, 0}, fixedSeed), 3141592653u);
    try {
        startingSeed({true, true, 0}, noSeed);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "--seed random: no seed from the system's random source (no device)");
    }

    EXPECT_EQ(windowTitle(std::nullopt), "Gildmere");
    EXPECT_EQ(windowTitle(0u), "Seed 0 - Gildmere");
    EXPECT_EQ(windowTitle(12345u), "Seed 12345 - Gildmere");
    EXPECT_EQ(windowTitle(4294967295u), "Seed 4294967295 - Gildmere");
}

} // namespace
} // namespace gildmere::layout
