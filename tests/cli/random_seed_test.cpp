#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "cli/roll_command.h"
#include "engine/treasure_type_table.h"
#include "tests/cli/roll_run.h"

namespace gildmere::cli {
namespace {

using testing::Args;
using testing::linesOf;
using testing::run;

std::uint32_t fixedSeed()
{
    return 3141592653u;
}

std::uint32_t noSeed()
{
    throw std::runtime_error("no device");
}

// A seed taken at random is shown where the output has room, and what is
// shown rolls the same hoards again with --seed: the rest of the output is
// that of --seed with the seed shown.
TEST(RandomSeed, TheSeedShownRollsTheRunAgain)
{
    const std::string textHeader =
        "Random seed 3141592653: --seed 3141592653 rolls these hoards again.\n\n";
    struct Case {
        Args mode;
        std::string header; // before the output of --seed 3141592653
        bool statsTitle;    // the summary's first line says "(random)"
    };
    const Case cases[] = {
        {{}, textHeader, false},
        {{"--trace"}, textHeader, false},
        {{"--split", "3"}, textHeader, false},
        {{"--json"}, "", false},
        {{"--csv"}, "", false},
        {{"--markdown"}, "", false},
        {{"--stats"}, "", true},
        {{"--stats", "--by-type"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mode));
        Args randomArgs = c.mode;
        Args seededArgs = c.mode;
        for (const char* arg : {"--count", "3", "AZ"}) {
            randomArgs.emplace_back(arg);
            seededArgs.emplace_back(arg);
        }
        randomArgs.insert(randomArgs.end(), {"--seed", "random"});
        seededArgs.insert(seededArgs.end(), {"--seed", "3141592653"});
        const auto random = run(randomArgs, TreasureTypeTable, fixedSeed);
        const auto seeded = run(seededArgs);
        ASSERT_EQ(random.status, kExitOk) << random.err;
        ASSERT_EQ(seeded.status, kExitOk) << seeded.err;
        EXPECT_EQ(random.err, "");
        std::string expected = c.header + seeded.out;
        if (c.statsTitle) {
            const auto titleEnd = expected.find('\n');
            ASSERT_TRUE(expected.substr(0, titleEnd).ends_with(", seed 3141592653")) << expected;
            expected.insert(titleEnd, " (random)");
        }
        EXPECT_EQ(random.out, expected);
    }
    // The JSON shows it as the first hoard's seed.
    const auto json = run({"--seed", "random", "--json", "A"}, TreasureTypeTable, fixedSeed);
    EXPECT_EQ(nlohmann::json::parse(json.out)["seed"], 3141592653u);
}

// The seed from the system: two runs take two seeds, and each seed shown
// replays its run.
TEST(RandomSeed, FromTheSystemDiffersAndReplays)
{
    const Args args = {"--seed", "random", "--count", "2", "AZ"};
    std::uint32_t seeds[2] = {};
    for (std::uint32_t& seed : seeds) {
        const auto random = run(args);
        ASSERT_EQ(random.status, kExitOk) << random.err;
        const auto lines = linesOf(random.out);
        ASSERT_GE(lines.size(), 3u);
        unsigned shown = 0;
        unsigned again = 0;
        ASSERT_EQ(std::sscanf(lines[0].c_str(), "Random seed %u: --seed %u rolls", &shown, &again),
                  2)
            << lines[0];
        EXPECT_EQ(shown, again);
        seed = shown;
        EXPECT_EQ(lines[0], "Random seed " + std::to_string(seed) + ": --seed " +
                                std::to_string(seed) + " rolls these hoards again.");
        EXPECT_EQ(lines[1], "");

        const auto replay = run({"--seed", std::to_string(seed), "--count", "2", "AZ"});
        EXPECT_EQ(lines[0] + "\n\n" + replay.out, random.out);
    }
    // The same seed twice is a chance of 1 in 4294967296.
    EXPECT_NE(seeds[0], seeds[1]);
}

TEST(RandomSeed, NoSeedFromTheSystemIsOneLineAndExitOne)
{
    for (const Args& args : {Args{"--seed", "random", "A"}, Args{"--json", "--seed", "random", "A"},
                             Args{"--stats", "--seed", "random", "A"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto result = run(args, TreasureTypeTable, noSeed);
        EXPECT_EQ(result.status, kExitFailed);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "gildmere-roll: --seed random: no seed from the system's random "
                              "source (no device).\n");
    }
    // A seed given needs none from the system.
    EXPECT_EQ(run({"--seed", "5", "A"}, TreasureTypeTable, noSeed).status, kExitOk);
}

} // namespace
} // namespace gildmere::cli
