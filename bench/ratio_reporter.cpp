/*
 * Sits between Google Benchmark and the reporter that prints. ReportContext points the inner
 * reporter at this wrapper's streams. ReportRuns copies each batch and gives every time figure an
 * x_bare counter, its CPU time over the BareDraws figure of the same type and aggregate. It also
 * records one figure per kind and type, preferring the median. Finalize lets the inner reporter
 * finish, then prints the summary table and checks fixed ratio bounds, whose outcome boundsMet
 * returns. A ratio is formed only when that type's baseline was reported earlier in the run.
 */
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace gildmere::bench {
namespace {

std::pair<std::string, std::string> kindAndType(const std::string& name)
{
    // "Press/A" gives ("Press", "A"); a name without a slash gives an empty type.
    const auto slash = name.find('/');
    if (slash == std::string::npos)
        return {name, {}};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

double cpuNanoseconds(const benchmark::BenchmarkReporter::Run& run)
{
    // The adjusted time is in the run's own unit. For example 2.5 in microseconds gives 2.5 × 1e9
    // / 1e6 = 2500 ns.
    return run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Spread and variation are not times, so no ratio is formed from them.
bool isTimeFigure(const benchmark::BenchmarkReporter::Run& run)
{
    // Plain iteration runs have an empty aggregate name. The stddev and cv aggregates fail this
    // test and are skipped.
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration ||
           run.aggregate_name == "mean" || run.aggregate_name == "median";
}

} // namespace

bool RatioReporter::ReportContext(const Context& context)
{
    // The library points the wrapper, not the inner reporter, at --benchmark_out.
    m_inner->SetOutputStream(&GetOutputStream());
    m_inner->SetErrorStream(&GetErrorStream());
    return m_inner->ReportContext(context);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    // The counters are added to a copy, since the batch handed in is const.
    std::vector<Run> annotated = runs;
    for (auto& run : annotated) {
        if (run.error_occurred || !isTimeFigure(run))
            continue;
        const auto [kind, type] = kindAndType(run.run_name.function_name);
        const double ns = cpuNanoseconds(run);
        Figure figure{ns, 0, 0};
        if (const auto draws = run.counters.find("draws"); draws != run.counters.end())
            figure.draws = draws->second.value;

        if (kind == kBaseline) {
            // The key includes the aggregate name, so a mean is compared with a mean and a median
            // with a median.
            m_baseline[{type, run.aggregate_name}] = ns;
            figure.ratio = 1;
            // Same columns as the rest, so the console prints one header.
            run.counters["x_bare"] = benchmark::Counter(1);
        } else if (const auto base = m_baseline.find({type, run.aggregate_name});
                   base != m_baseline.end() && base->second > 0) {
            figure.ratio = ns / base->second;
            run.counters["x_bare"] = benchmark::Counter(figure.ratio);
        }

        // Kinds and types keep the order they were first seen in, which sets the table's columns
        // and rows.
        if (std::find(m_kinds.begin(), m_kinds.end(), kind) == m_kinds.end())
            m_kinds.push_back(kind);
        if (std::find(m_types.begin(), m_types.end(), type) == m_types.end())
            m_types.push_back(type);
        const bool median = run.aggregate_name == "median";
        auto& fromMedian = m_fromMedian[{kind, type}];
        // The flag starts false, so each figure replaces the last until a median arrives; after
        // that, only another median replaces it. With repetitions the mean is stored first and the
        // median then wins. Without repetitions the one iteration run stays.
        if (median || !fromMedian) {
            m_figures[{kind, type}] = figure;
            fromMedian = median;
        }
    }
    m_inner->ReportRuns(annotated);
}

void RatioReporter::Finalize()
{
    // The inner reporter finishes first, so the table follows its output. A reporter built without
    // a summary stream never prints the table or checks bounds.
    m_inner->Finalize();
    if (!m_summary || m_figures.empty())
        return;

    auto& out = *m_summary;
    char cell[64];
    out << "\nPer press, CPU time; x bare = time over the bare draws of the same type\n";
    std::snprintf(cell, sizeof cell, "%-5s %8s", "type", "draws");
    out << cell;
    for (const auto& kind : m_kinds) {
        std::snprintf(cell, sizeof cell, " %14s", (kind + " ns").c_str());
        out << cell;
        if (kind != kBaseline)
            out << "  x bare";
    }
    out << '\n';
    for (const auto& type : m_types) {
        // The draws column comes from the baseline figure of the type and reads 0.0 when that type
        // has no BareDraws run.
        const auto base = m_figures.find({kBaseline, type});
        std::snprintf(cell, sizeof cell, "%-5s %8.1f", type.c_str(),
                      base != m_figures.end() ? base->second.draws : 0.0);
        out << cell;
        for (const auto& kind : m_kinds) {
            const auto figure = m_figures.find({kind, type});
            if (figure == m_figures.end()) {
                // A missing figure prints dashes of the same widths, so the columns stay aligned.
                std::snprintf(cell, sizeof cell, " %14s", "-");
                out << cell << (kind != kBaseline ? "       -" : "");
                continue;
            }
            std::snprintf(cell, sizeof cell, " %14.1f", figure->second.nanoseconds);
            out << cell;
            if (kind != kBaseline) {
                std::snprintf(cell, sizeof cell, " %7.2f", figure->second.ratio);
                out << cell;
            }
        }
        out << '\n';
    }
    checkBounds(out);
    out.flush();
}

void RatioReporter::checkBounds(std::ostream& out)
{
    // What a user could notice: one kind's CPU time at most `most` times
    // another's, of the same type ("" for every type).
    struct Bound {
        const char* kind;
        const char* type;
        const char* over;
        double most;
    };
    constexpr Bound kBounds[] = {
        {"CliStats", "H", kBaseline, 4.0}, // --stats over a million hoards of H
        {"CliJson", "", "CliText", 2.5},   // JSON Lines against the text report
    };
    bool heading = false;
    for (const Bound& bound : kBounds) {
        for (const auto& type : m_types) {
            // An empty type in a bound matches every type.
            if (*bound.type && type != bound.type)
                continue;
            const auto figure = m_figures.find({bound.kind, type});
            const auto over = m_figures.find({bound.over, type});
            // A bound whose figures were not both measured is skipped and cannot fail the run.
            if (figure == m_figures.end() || over == m_figures.end() ||
                over->second.nanoseconds <= 0)
                continue;
            // For example, CliStats/H at 400 ns over BareDraws/H at 120 ns gives 3.33, within 4.0,
            // so that bound is met.
            const double ratio = figure->second.nanoseconds / over->second.nanoseconds;
            const bool met = ratio <= bound.most;
            m_boundsMet = m_boundsMet && met;
            // The heading is printed once, before the first bound line.
            if (!std::exchange(heading, true))
                out << "\nBounds\n";
            char line[128];
            std::snprintf(line, sizeof line, "%s/%s at most %.1f x %s: %.2f x, %s\n", bound.kind,
                          type.c_str(), bound.most, bound.over, ratio, met ? "met" : "MISSED");
            out << line;
        }
    }
}

} // namespace gildmere::bench
