#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/roll_command.h"
#include "cli/roll_options.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace gildmere::cli {
namespace {

using Args = std::vector<std::string>;

struct Parsed {
    ParsedCommandLine command;
    std::string out;
    std::string err;
};

Parsed parse(const Args& args)
{
    std::ostringstream out;
    std::ostringstream err;
    Parsed parsed{parseRollOptions(args, out, err), {}, {}};
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// An unknown option is named as one whatever else is wrong or missing.
TEST(RollOptions, UnknownOptionsAreReportedAsSuch)
{
    struct Case {
        Args args;
        std::string unknown;
    };
    const Case cases[] = {
        {{"-V"}, "-V"},
        {{"-x"}, "-x"},
        {{"--bogus"}, "--bogus"},
        {{"-v", "A"}, "-v"},
        {{"A", "--verbose"}, "--verbose"},
        {{"--bogus", "--json", "--stats"}, "--bogus"},
        {{"--seed", "5", "-V"}, "-V"},
        {{"-5"}, "-5"},
        {{"A", "-12"}, "-12"},
        {{"-V", "--"}, "-V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Parsed result = parse(c.args);
        EXPECT_FALSE(result.command.options);
        EXPECT_EQ(result.command.exitStatus, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "gildmere-roll: unknown option '" + c.unknown +
                      "'; the options are --seed, --count, --split, --pay-in, --json, --markdown, "
                      "--csv, --html, --foundry, --stats, --trace, --by-type, --types, --help "
                      "and --version\n");
    }
}

// After "--" every argument is a types argument, and the lone "--" is none.
TEST(RollOptions, DoubleDashEndsTheOptions)
{
    EXPECT_EQ(parse({"--"}).err.rfind("gildmere-roll: no treasure types given", 0), 0u);
    EXPECT_EQ(parse({"--", "-V"}).err,
              "gildmere-roll: '-' in '-V' is not a treasure type; expected capital letters A to "
              "Z\n");
    const Parsed good = parse({"A", "--", "BZ"});
    ASSERT_TRUE(good.command.options) << good.err;
    EXPECT_EQ(good.command.options->sequence, "ABZ");
}

TEST(RollOptions, HelpFitsEightyColumns)
{
    const Parsed help = parse({"--help"});
    EXPECT_EQ(help.command.exitStatus, kExitOk);
    std::istringstream lines(help.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 20);
    // A description carried over to a second line stays in its column.
    EXPECT_NE(help.out.find("(default 0,\n                      as the window starts)"),
              std::string::npos)
        << help.out;
}

// Help and version that cannot be written end like a roll that cannot: one
// line and exit 1.
TEST(RollOptions, UnwritableHelpAndVersionFail)
{
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--version"}, Args{"A", "--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::ostringstream closed;
        closed.setstate(std::ios::badbit);
        std::ostringstream err;
        const ParsedCommandLine command = parseRollOptions(args, closed, err);
        EXPECT_FALSE(command.options);
        EXPECT_EQ(command.exitStatus, kExitFailed);
        EXPECT_EQ(err.str(), "gildmere-roll: cannot write the output\n");
    }
}

#ifndef _WIN32
// The same through the real program, its output a full device: every mode
// reports it in one line on stderr and exits with 1.
TEST(RollOptions, FullDeviceEndsEveryModeWithExitOne)
{
    if (std::FILE* full = std::fopen("/dev/full", "w"))
        std::fclose(full);
    else
        GTEST_SKIP() << "no /dev/full here";
    for (const char* args : {"--help", "--version", "A", "--json A", "--stats A", "--trace A"}) {
        SCOPED_TRACE(args);
        // stderr into the pipe, then stdout to the full device.
        const std::string command =
            std::string("\"" GILDMERE_ROLL_EXE "\" ") + args + " 2>&1 >/dev/full";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            err += buffer;
        const int raw = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), kExitFailed);
        EXPECT_EQ(err, "gildmere-roll: cannot write the output\n");
    }
}
#endif

} // namespace
} // namespace gildmere::cli
