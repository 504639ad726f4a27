#!/usr/bin/env python3
"""Draws the per-type cost of a press against its bare draws as an SVG.

Reads the JSON that gildmere-bench writes with --benchmark_format=json (or
--benchmark_out=FILE), prints the table of ratios, and writes the chart:

    build/release/bench/gildmere-bench --benchmark_format=json > bench.json
    python3 bench/plot.py bench.json docs/performance.svg

With --before=OLD.json, the batch command's figures from an earlier build,
measured in the same run, stand beside the new ones, lighter.

Standard library only. Where the run was repeated, the median is used.
"""

import json
import math
import sys
from xml.sax.saxutils import escape

BASELINE = "BareDraws"
# Kinds in the order they are drawn, with their colours and legend texts.
KINDS = [
    ("BareDraws", "#9e9e9e", "bare draws"),
    ("Roll", "#d9a0a0", "roll, values dropped"),
    ("Press", "#c9a227", "press, text kept"),
    ("Before:CliStats", "#b7cce3", "--stats, before"),
    ("CliStats", "#4a7fb5", "--stats"),
    ("CliText", "#5a9e6f", "text output"),
    ("Before:CliJson", "#d6c2de", "--json, before"),
    ("CliJson", "#8a5a9e", "--json"),
]
BEFORE = "Before:"
# Only the batch command's kinds are drawn from the earlier build.
BEFORE_KINDS = {"CliStats", "CliJson"}
# The bound of --stats: a summary of type H at most this many times its bare
# draws (gildmere-bench checks it at the end of its run).
STATS_BOUND, STATS_BOUND_TYPE = 4, "H"
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_figures(path):
    """(kind, type) -> CPU nanoseconds per iteration, the median where repeated."""
    with (sys.stdin if path == "-" else open(path, encoding="utf-8")) as source:
        data = json.load(source)
    plain, medians = {}, {}
    for run in data.get("benchmarks", []):
        if run.get("error_occurred"):
            continue
        name = run.get("run_name", run["name"])
        kind, _, letter = name.partition("/")
        ns = run["cpu_time"] * TO_NS[run.get("time_unit", "ns")]
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[(kind, letter)] = ns
        else:
            plain[(kind, letter)] = ns
    plain.update(medians)
    return data.get("context", {}), plain


def table(figures, types, kinds):
    lines = ["type " + "".join(f"{k + ' ns':>20}{'x bare':>8}" for k in kinds)]
    for letter in types:
        base = figures.get((BASELINE, letter))
        row = f"{letter:<5}"
        for kind in kinds:
            ns = figures.get((kind, letter))
            row += f"{ns:20.1f}" if ns is not None else f"{'-':>20}"
            ratio = ns / base if ns is not None and base else None
            row += f"{ratio:8.2f}" if ratio is not None else f"{'-':>8}"
        lines.append(row)
    return "\n".join(lines)


def svg(figures, types, kinds, context):
    width, height = 900, 430
    left, right, top, bottom = 70, 20, 50, 95
    plot_w, plot_h = width - left - right, height - top - bottom
    values = [figures[(k, t)] for t in types for k in kinds if (k, t) in figures]
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))

    def y(ns):
        return top + plot_h * (1 - (math.log10(ns) - math.log10(low)) /
                               (math.log10(high) - math.log10(low)))

    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" font-size="12">',
        f'<rect width="{width}" height="{height}" fill="white"/>',
        f'<text x="{width / 2}" y="22" text-anchor="middle" font-size="15">'
        "CPU time per press or roll, by treasure type (log scale); "
        "labels: times the bare draws</text>",
    ]
    # Decades and the axis.
    decade = low
    while decade <= high * 1.0001:
        yy = y(decade)
        out.append(f'<line x1="{left}" y1="{yy:.1f}" x2="{left + plot_w}" y2="{yy:.1f}" '
                   'stroke="#e0e0e0"/>')
        label = f"{decade:g} ns" if decade < 1e3 else (
            f"{decade / 1e3:g} \u00b5s" if decade < 1e6 else f"{decade / 1e6:g} ms")
        out.append(f'<text x="{left - 6}" y="{yy + 4:.1f}" text-anchor="end">{escape(label)}</text>')
        decade *= 10
    out.append(f'<line x1="{left}" y1="{top}" x2="{left}" y2="{top + plot_h}" stroke="black"/>')
    out.append(f'<line x1="{left}" y1="{top + plot_h}" x2="{left + plot_w}" '
               f'y2="{top + plot_h}" stroke="black"/>')

    group_w = plot_w / len(types)
    bar_w = min(36, group_w * 0.8 / len(kinds))
    for i, letter in enumerate(types):
        x0 = left + i * group_w + (group_w - bar_w * len(kinds)) / 2
        base = figures.get((BASELINE, letter))
        for j, kind in enumerate(kinds):
            ns = figures.get((kind, letter))
            if ns is None:
                continue
            colour = next(c for k, c, _ in KINDS if k == kind)
            x = x0 + j * bar_w
            yy = y(ns)
            out.append(f'<rect x="{x:.1f}" y="{yy:.1f}" width="{bar_w - 2:.1f}" '
                       f'height="{top + plot_h - yy:.1f}" fill="{colour}"/>')
            if kind == "CliStats" and letter == STATS_BOUND_TYPE and base:
                ty = y(STATS_BOUND * base)
                out.append(f'<line x1="{x - 3:.1f}" y1="{ty:.1f}" x2="{x + bar_w + 1:.1f}" '
                           f'y2="{ty:.1f}" stroke="#c62828" stroke-width="2" '
                           'stroke-dasharray="4,2"/>')
            if kind != BASELINE and base:
                out.append(f'<text x="{x + (bar_w - 2) / 2:.1f}" y="{yy - 4:.1f}" '
                           f'text-anchor="middle" font-size="10">\u00d7{ns / base:.1f}</text>')
        out.append(f'<text x="{left + (i + 0.5) * group_w:.1f}" y="{top + plot_h + 18}" '
                   f'text-anchor="middle" font-size="13">type {escape(letter)}</text>')

    # Legend, and where the figures were taken.
    bound_text = f"--stats bound, {STATS_BOUND}\u00d7 bare"
    entries = [(colour, text) for kind, colour, text in KINDS if kind in kinds]
    entries.append((None, bound_text))
    lx, ly = 20, height - 62
    for colour, text in entries:
        step = 26 + 6.6 * len(text)
        if lx + step > width - 10:  # on to a second row
            lx, ly = 20, ly + 20
        if colour:
            out.append(f'<rect x="{lx}" y="{ly}" width="12" height="12" fill="{colour}"/>')
        else:
            out.append(f'<line x1="{lx - 2}" y1="{ly + 6}" x2="{lx + 12}" y2="{ly + 6}" '
                       'stroke="#c62828" stroke-width="2" stroke-dasharray="4,2"/>')
        out.append(f'<text x="{lx + 16}" y="{ly + 10}">{escape(text)}</text>')
        lx += step
    machine = f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    when = context.get("date", "")
    out.append(f'<text x="{left}" y="{height - 8}" font-size="10" fill="#555">'
               f"{escape(machine)}, {escape(when)}; median where repeated</text>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv):
    before = [a for a in argv[1:] if a.startswith("--before=")]
    argv = [argv[0]] + [a for a in argv[1:] if not a.startswith("--before=")]
    if len(argv) != 3 or len(before) > 1:
        sys.stderr.write("usage: plot.py [--before=OLD.json] BENCH.json OUT.svg"
                         "   (BENCH.json may be -)\n")
        return 2
    try:
        context, figures = read_figures(argv[1])
        if before:
            path = before[0].partition("=")[2]
            _, old = read_figures(path)
            figures.update({(BEFORE + k, t): ns for (k, t), ns in old.items()
                            if k in BEFORE_KINDS})
    except (OSError, ValueError, KeyError) as error:
        sys.stderr.write(f"plot.py: cannot read the figures: {error}\n")
        return 1
    types = sorted({t for (k, t) in figures if k == BASELINE})
    kinds = [k for k, _, _ in KINDS if any((k, t) in figures for t in types)]
    if not types:
        sys.stderr.write(f"plot.py: no {BASELINE} figures in {argv[1]}\n")
        return 1
    print(table(figures, types, kinds))
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write(svg(figures, types, kinds, context))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
