// The batch command's per-roll paths, run through its own report classes as
// gildmere-roll runs them, into a buffered stream that writes nowhere.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench/bench_types.h"
#include "cli/roll_options.h"
#include "cli/roll_reports.h"
#include "roll/treasure_roller.h"

namespace gildmere::bench {
namespace {

// Buffered like stdout, but a full buffer is dropped rather than written, so
// the figure holds the formatting and not the terminal.
class DroppingBuffer : public std::streambuf {
public:
    DroppingBuffer() { setp(m_buffer.data(), m_buffer.data() + m_buffer.size()); }

protected:
    int_type overflow(int_type ch) override
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            sputc(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }

private:
    std::array<char, 4096> m_buffer{};
};

void CliRoll(benchmark::State& state, char letter, cli::OutputMode mode)
{
    cli::RollOptions options;
    options.mode = mode;
    options.sequence = std::string(1, letter);
    TreasureRoller roller(options.seed);
    DroppingBuffer buffer;
    std::ostream out(&buffer);
    const auto report = cli::makeReport(options, roller, out);

    std::uint64_t number = 0;
    std::uint64_t lines = 0;
    for (auto _ : state) {
        report->beginRoll(++number, letter, roller.random().state());
        roller.Roll(letter, *report);
        report->endRoll();
        lines += std::uint64_t{roller.hoard().GemCount} + roller.hoard().ArtCount;
    }
    options.count = number;
    report->finish();
    out.flush();

    const auto iterations = static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(roller.random().draws()) / iterations;
    state.counters["lines"] = static_cast<double>(lines) / iterations;
}

} // namespace

void registerCliBenchmarks(char letter)
{
    const std::string type(1, letter);
    benchmark::RegisterBenchmark(("CliStats/" + type).c_str(), CliRoll, letter,
                                 cli::OutputMode::Stats);
    benchmark::RegisterBenchmark(("CliText/" + type).c_str(), CliRoll, letter,
                                 cli::OutputMode::Text);
    benchmark::RegisterBenchmark(("CliJson/" + type).c_str(), CliRoll, letter,
                                 cli::OutputMode::Json);
}

} // namespace gildmere::bench
