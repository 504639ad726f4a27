// Presses "Roll Treasure" many times from the starting state, cycling through
// the letters A to Z, and checks every roll (roll_checks.h): counts within
// their row's dice, one well-formed line per gem and art object, and the
// draws a roll may take.
//
// usage: gildmere_engine_soak [presses]   (default 1000000)

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "roll/treasure_roller.h"
#include "tests/soak/roll_checks.h"
#include "tests/support/recording_outputs.h"

namespace {

using namespace gildmere;
using soak::RollChecker;

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    long presses = 1'000'000;
    if (argc > 1) {
        const std::string_view arg = argv[1];
        const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), presses);
        if (error != std::errc{} || end != arg.data() + arg.size() || presses < 1) {
            std::fprintf(stderr, "error: the number of presses must be a positive whole number\n");
            return 2;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    RollChecker soak;
    TreasureRoller roller;
    testing::RecordingOutputs out;
    long failures = 0;
    long warmResident = 0;
    for (long i = 0; i < presses; ++i) {
        const char letter = static_cast<char>('A' + i % 26);
        const std::uint64_t before = roller.random().draws();
        try {
            roller.Roll(letter, out);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "press %ld (%c): %s\n", i + 1, letter, error.what());
            return 1;
        }
        const std::string problem =
            soak.check(letter, roller.hoard(), out, roller.random().draws() - before);
        if (!problem.empty()) {
            std::fprintf(stderr, "press %ld (%c), after %llu draws: %s\n", i + 1, letter,
                         static_cast<unsigned long long>(before), problem.c_str());
            if (++failures == 20) {
                std::fprintf(stderr, "stopping after 20 failures\n");
                break;
            }
        }
        if (i == presses / 10)
            warmResident = maxResidentKiB();
    }
    if (failures > 0)
        return 1;

    // A long run meets every value; a short one (a debug or sanitizer run)
    // is too short to ask that of it.
    if (presses >= 100'000) {
        if (const std::string missing = soak.checkCoverage(); !missing.empty()) {
            std::fprintf(stderr, "after %ld presses: %s\n", presses, missing.c_str());
            return 1;
        }
    }

    const long grown = maxResidentKiB() - warmResident;
#ifndef SOAK_UNDER_ASAN
    // Nothing of a roll should outlive the next one. (AddressSanitizer's
    // quarantine grows on its own, and checks leaks itself.)
    if (presses >= 100'000 && grown > 2048) {
        std::fprintf(stderr, "resident memory grew by %ld KiB after the first tenth of the run\n",
                     grown);
        return 1;
    }
#endif
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld presses, %llu draws, %.1f s, resident memory grew %ld KiB after warm-up\n",
                presses, static_cast<unsigned long long>(roller.random().draws()), seconds, grown);
    return 0;
}
