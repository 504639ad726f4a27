#include "layout/window_seed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/window_seed_cases.h"

namespace gildmere::layout {
namespace {

const std::string kExpected = "expected a whole number from 0 to 4294967295 or 'random'";

// The Windows window's whole command line: what it starts at, or the one line
// it shows instead. The Qt window's test reads the same table.
TEST(WindowSeed, CommandLineGivesASeedOrOneLine)
{
    using testing::Refusal;
    for (const testing::WindowSeedCase& c : testing::windowSeedCases()) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string line; // empty where the window opens
        switch (c.refusal) {
        case Refusal::None:
            break;
        case Refusal::Seed:
            line = c.said;
            break;
        case Refusal::UnknownOption:
            line = "unknown option " + c.said + "; the window takes only --seed N or --seed random";
            break;
        case Refusal::UnexpectedArgument:
            line = "unexpected argument " + c.said + "; the window opens no files";
            break;
        }
        if (line.empty()) {
            const SeedRequest request = readWindowArguments(c.args);
            EXPECT_EQ(request.given, c.request.given);
            EXPECT_EQ(request.fromSystem, c.request.fromSystem);
            EXPECT_EQ(request.seed, c.request.seed);
        } else {
            try {
                readWindowArguments(c.args);
                ADD_FAILURE() << "no error";
            } catch (const CommandLineError& error) {
                EXPECT_EQ(error.what(), line);
            }
        }
    }
}

// Only printable ASCII is shown as itself: a control byte, DEL or a byte of
// a UTF-8 sequence would garble the terminal or the box that shows the line.
TEST(WindowSeed, AQuotedArgumentShowsOtherBytesAsHex)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "''"},
        {" 09AZaz~!'", "' 09AZaz~!''"},
        {std::string(1, '\0'), "'\\x00'"},
        {"\x1F\x20", "'\\x1F '"},
        {"a\x7F", "'a\\x7F'"},
        {"\x7E\x7F\x80", "'~\\x7F\\x80'"},
        {"\xC3\xA9\xFF", "'\\xC3\\xA9\\xFF'"},
        {"\t\n\r", "'\\x09\\x0A\\x0D'"},
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(quotedArgument(text), quoted);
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
