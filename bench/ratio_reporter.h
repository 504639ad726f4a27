#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gildmere::bench {

// Benchmarks are named "<Kind>/<type>". The kind "BareDraws" is the baseline:
// every other kind of the same type gets a counter "x_bare", its CPU time
// over the baseline's, and the summary table at the end lines them all up by
// type. Wraps the reporter that actually prints, so the counter lands in
// console, JSON and CSV output alike.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    static constexpr const char* kBaseline = "BareDraws";

    RatioReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner, std::ostream* summary)
        : m_inner(std::move(inner)), m_summary(summary)
    {
    }

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Whether every bound below held, of those whose figures were measured.
    bool boundsMet() const { return m_boundsMet; }

private:
    void checkBounds(std::ostream& out);

    struct Figure {
        double nanoseconds = 0;
        double ratio = 0;
        double draws = 0;
    };

    std::unique_ptr<benchmark::BenchmarkReporter> m_inner;
    std::ostream* m_summary; // null: no table
    std::vector<std::string> m_kinds;
    std::vector<std::string> m_types;
    // (kind, type) -> figure, the median where repetitions give one.
    std::map<std::pair<std::string, std::string>, Figure> m_figures;
    std::map<std::pair<std::string, std::string>, bool> m_fromMedian;
    // (type, aggregate name) -> baseline CPU nanoseconds
    std::map<std::pair<std::string, std::string>, double> m_baseline;
    bool m_boundsMet = true;
};

} // namespace gildmere::bench
