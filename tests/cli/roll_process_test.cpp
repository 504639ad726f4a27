#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built gildmere-roll through the shell, its output kept in files.
ProcessRun runProcess(const std::string& args)
{
    const fs::path dir =
        fs::temp_directory_path() /
        ("gildmere-roll-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const fs::path err = dir / "err.txt";
    const std::string command = "\"" GILDMERE_ROLL_EXE "\" " + args + " >\"" + out.string() +
                                "\" 2>\"" + err.string() + "\"";
    const int raw = std::system(command.c_str());
    ProcessRun run;
#ifdef _WIN32
    run.status = raw;
#else
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    run.out = contents(out);
    run.err = contents(err);
    fs::remove_all(dir);
    return run;
}

TEST(RollProcess, GoodAndBadCall)
{
    const ProcessRun good = runProcess("--json A");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    const auto roll = nlohmann::json::parse(good.out);
    EXPECT_EQ(roll["type"], "A");
    EXPECT_EQ(roll["gem_count"], 10);
    EXPECT_EQ(roll["art_objects"][2]["line"], "\u00BB Painting worth 70 gold.");

    const ProcessRun bad = runProcess("a");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "gildmere-roll: 'a' in 'a' is not a treasure type; expected capital "
                       "letters A to Z (did you mean 'A'?)\n");
}

} // namespace
