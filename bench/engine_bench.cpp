// Costs of the engine's presses against the bare random draws they make.
// Run: gildmere-bench [--benchmark_format=json] [any Google Benchmark flag]

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_types.h"
#include "bench/kept_outputs.h"
#include "bench/ratio_reporter.h"
#include "engine/random_source.h"
#include "roll/treasure_roller.h"

namespace gildmere::bench {

DrawProfile measureDraws(char letter)
{
    TreasureRoller roller;
    DiscardedOutputs out;
    DrawProfile profile;
    profile.perPress.resize(DrawProfile::kPresses);
    std::uint64_t before = 0;
    std::uint64_t lines = 0;
    for (auto& count : profile.perPress) {
        roller.Roll(letter, out);
        const auto after = roller.random().draws();
        count = static_cast<std::uint16_t>(after - before);
        before = after;
        lines += std::uint64_t{roller.hoard().GemCount} + roller.hoard().ArtCount;
    }
    profile.mean = static_cast<double>(before) / DrawProfile::kPresses;
    profile.meanLines = static_cast<double>(lines) / DrawProfile::kPresses;
    return profile;
}

namespace {

// Exactly the draws that the first presses of a type made, press by press,
// with nothing else around them: the step of the generator and the product.
void BareDraws(benchmark::State& state, const DrawProfile* profile)
{
    RandomSource random;
    const std::uint16_t* counts = profile->perPress.data();
    std::uint32_t range = 101;
    benchmark::DoNotOptimize(range);
    std::size_t press = 0;
    std::uint32_t sink = 0;
    for (auto _ : state) {
        const unsigned draws = counts[press];
        press = (press + 1) & (DrawProfile::kPresses - 1);
        for (unsigned i = 0; i < draws; ++i)
            sink += random.RandomBelow(range);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["draws"] =
        static_cast<double>(random.draws()) / static_cast<double>(state.iterations());
    // The lines those presses wrote; none are written here.
    state.counters["lines"] = profile->meanLines;
}

// The roll alone, its values handed out and dropped: what every front end
// pays before it keeps or writes anything.
void Roll(benchmark::State& state, char letter)
{
    TreasureRoller roller;
    DiscardedOutputs out;
    for (auto _ : state) {
        roller.Roll(letter, out);
        benchmark::DoNotOptimize(roller.hoard());
    }
    state.counters["draws"] =
        static_cast<double>(roller.random().draws()) / static_cast<double>(state.iterations());
}

// One press as a window makes it: lists emptied, hoard, gem and art lines
// built and kept, seven texts set.
void Press(benchmark::State& state, char letter)
{
    TreasureRoller roller;
    KeptOutputs out;
    std::uint64_t lines = 0;
    for (auto _ : state) {
        roller.Roll(letter, out);
        lines += out.lineCount(LineList::GemsListMemo) + out.lineCount(LineList::ArtListMemo);
        benchmark::DoNotOptimize(out);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(roller.random().draws()) / iterations;
    state.counters["lines"] = static_cast<double>(lines) / iterations;
}

std::string flagValue(int argc, char** argv, std::string_view flag, std::string fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > flag.size() + 2 && arg.substr(0, 2) == "--" &&
            arg.substr(2, flag.size()) == flag && arg[flag.size() + 2] == '=')
            return std::string(arg.substr(flag.size() + 3));
    }
    return fallback;
}

std::unique_ptr<benchmark::BenchmarkReporter> makeReporter(const std::string& format, bool colour)
{
    if (format == "json")
        return std::make_unique<benchmark::JSONReporter>();
    if (format == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    }
    return std::make_unique<benchmark::ConsoleReporter>(
        colour ? benchmark::ConsoleReporter::OO_ColorTabular
               : benchmark::ConsoleReporter::OO_Tabular);
}

// `--presses=A:100000` makes that many presses of the type and exits, with
// no timing around them, so a profiler sees nothing but presses.
int pressOnly(const std::string& request)
{
    const auto colon = request.find(':');
    if (request.empty() || request[0] < 'A' || request[0] > 'Z' || colon != 1) {
        std::cerr
            << "gildmere-bench: --presses wants a type and a count, as in --presses=A:100000\n";
        return 2;
    }
    const long count = std::strtol(request.c_str() + 2, nullptr, 10);
    TreasureRoller roller;
    KeptOutputs out;
    for (long i = 0; i < count; ++i)
        roller.Roll(request[0], out);
    std::cout << count << " presses of " << request[0] << ", " << roller.random().draws()
              << " draws\n";
    return 0;
}

} // namespace
} // namespace gildmere::bench

int main(int argc, char** argv)
{
    using namespace gildmere::bench;

    // Read before Initialize, which removes the flags it knows.
    const auto format = flagValue(argc, argv, "benchmark_format", "console");
    const auto outFile = flagValue(argc, argv, "benchmark_out", "");
    const auto outFormat = flagValue(argc, argv, "benchmark_out_format", "json");
    const auto colour = flagValue(argc, argv, "benchmark_color", "auto");
    if (const auto presses = flagValue(argc, argv, "presses", ""); !presses.empty())
        return pressOnly(presses);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The profiles live to the end of main: the benchmarks read them.
    std::vector<std::unique_ptr<DrawProfile>> profiles;
    for (const char letter : kBenchTypes) {
        profiles.push_back(std::make_unique<DrawProfile>(measureDraws(letter)));
        const std::string type(1, letter);
        benchmark::RegisterBenchmark(("BareDraws/" + type).c_str(), BareDraws,
                                     profiles.back().get());
        benchmark::RegisterBenchmark(("Roll/" + type).c_str(), Roll, letter);
        benchmark::RegisterBenchmark(("Press/" + type).c_str(), Press, letter);
        registerCliBenchmarks(letter);
    }

    const bool console = format != "json" && format != "csv";
    const bool tty = isatty(STDOUT_FILENO) != 0;
    const bool useColour = colour == "true" || colour == "yes" || (colour == "auto" && tty);
    // The table goes where it cannot spoil machine-readable output.
    RatioReporter display(makeReporter(format, console && useColour),
                          console ? &std::cout : &std::cerr);
    std::unique_ptr<RatioReporter> file;
    if (!outFile.empty())
        file = std::make_unique<RatioReporter>(makeReporter(outFormat, false), nullptr);

    benchmark::RunSpecifiedBenchmarks(&display, file.get());
    benchmark::Shutdown();
    return display.boundsMet() ? 0 : 1;
}
