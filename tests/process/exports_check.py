#!/usr/bin/env python3
"""Reads gildmere-roll's Markdown and CSV with real parsers and holds them
against its JSON Lines for the same hoards, value by value.

The CSV goes through Python's csv module, the Markdown through cmark, the
CommonMark reference renderer, as its XML tree.

usage: exports_check.py PATH-TO-gildmere-roll PATH-TO-cmark
"""

import csv
import io
import json
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import defaultdict

ROLLS = ["--seed", "77", "--count", "12", "AHZSJW"]
NS = {"c": "http://commonmark.org/xml/1.0"}
COINS = [("Copper", "copper", 0.01), ("Silver", "silver", 0.1), ("Gold", "gold", 1),
         ("Platinum", "platinum", 5)]


def roll(program, mode):
    done = subprocess.run([program, mode, *ROLLS], capture_output=True, check=True, timeout=60)
    return done.stdout.decode("utf-8")


def text_of(node):
    """The text a reader sees in a node, without the XML's indentation."""
    return "".join(e.text or "" for e in node.iter() if e.tag.endswith(("}text", "}code")))


def main():
    program, cmark = sys.argv[1], sys.argv[2]
    hoards = [json.loads(line) for line in roll(program, "--json").splitlines()]
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    # CSV: a header, and per hoard its coins, gems, art objects and magic items.
    raw = roll(program, "--csv")
    check("\r\n" in raw and raw.count("\n") == raw.count("\r\n"), "CSV rows do not end in CR LF")
    rows = list(csv.DictReader(io.StringIO(raw, newline="")))
    by_hoard = defaultdict(list)
    for row in rows:
        by_hoard[int(row["hoard"])].append(row)
    check(set(by_hoard) <= set(range(1, len(hoards) + 1)), "CSV hoard numbers")
    for number, hoard in enumerate(hoards, 1):
        got = by_hoard.get(number, [])
        want = []
        for name, key, gold in COINS:
            if hoard[key]:
                want.append(("coins", name, str(hoard[key]), hoard[key] * gold, ""))
        for gem in hoard["gems"]:
            want.append(("gem", gem["stone"], "1", gem["value"], gem["line"]))
        for art in hoard["art_objects"]:
            want.append(("art object", art["kind"], "1", art["value"], art["line"]))
        if hoard["magic_items"] != "No":
            want.append(("magic items", hoard["magic_items"], "", None, ""))
        check(len(got) == len(want), f"hoard {number}: {len(got)} CSV rows, expected {len(want)}")
        for row, (item, what, count, value, line) in zip(got, want):
            check(row["type"] == hoard["type"] and int(row["seed"]) == hoard["seed"] and
                  row["link"] == hoard["link"], f"hoard {number}: type, seed or link in {row}")
            check((row["item"], row["what"], row["count"], row["line"]) ==
                  (item, what, count, line), f"hoard {number}: {row} against {what}")
            if value is None:
                check(row["value"] == "", f"hoard {number}: magic items with a value")
            else:
                check(abs(float(row["value"]) - value) < 0.005,
                      f"hoard {number}: value {row['value']} against {value}")
        summed = sum(float(r["value"]) for r in got if r["value"])
        check(abs(summed - hoard["total_value"]) < 0.005,
              f"hoard {number}: the CSV adds up to {summed}, the JSON says {hoard['total_value']}")

    # Markdown: a heading per hoard, the coin kinds it holds, its counts, its
    # lines (one list mark each), its worth, its link.
    xml = subprocess.run([cmark, "-t", "xml"], input=roll(program, "--markdown").encode(),
                         capture_output=True, check=True, timeout=60).stdout
    document = ET.fromstring(xml)
    blocks = list(document)
    starts = [i for i, b in enumerate(blocks)
              if b.tag.endswith("heading") and b.get("level") == "2"]
    check(len(starts) == len(hoards), f"{len(starts)} hoard headings for {len(hoards)} hoards")
    for number, (start, hoard) in enumerate(zip(starts, hoards), 1):
        end = starts[number] if number < len(starts) else len(blocks)
        section = blocks[start:end]
        check(text_of(section[0]) == f"Hoard {number}: type {hoard['type']}",
              f"heading {text_of(section[0])!r}")
        counts = [text_of(item) for item in section[1].findall("c:item", NS)]
        want = [f"{name}: {hoard[key]}" for name, key, _ in COINS if hoard[key]] + [
            f"Gems: {hoard['gem_count']}", f"Art objects: {hoard['art_count']}",
            f"Magic items: {hoard['magic_items']}"]
        check(counts == want, f"hoard {number}: counts {counts}")
        lines = [text_of(item) for block in section[2:] if block.tag.endswith("list")
                 for item in block.findall("c:item", NS)]
        check(lines == [g["line"].removeprefix("\u00bb ") for g in hoard["gems"]] +
              [a["line"].removeprefix("\u00bb ") for a in hoard["art_objects"]],
              f"hoard {number}: item lines")
        subheadings = [text_of(b) for b in section[1:] if b.tag.endswith("heading")]
        want_sub = ([f"Gems, worth {hoard['gem_value']} gold"] if hoard["gems"] else []) + (
            [f"Art objects, worth {hoard['art_value']} gold"] if hoard["art_objects"] else [])
        check(subheadings == want_sub, f"hoard {number}: headings {subheadings}")
        strong = [text_of(s) for b in section for s in b.iter(f"{{{NS['c']}}}strong")]
        check(len(strong) == 1 and strong[0].endswith(f"total {gold_text(hoard['total_value'])}"),
              f"hoard {number}: worth {strong}")
        links = [l.get("destination") for b in section for l in b.iter(f"{{{NS['c']}}}link")]
        check(links == [hoard["link"]], f"hoard {number}: links {links}")

    for failure in failures[:20]:
        print("FAIL:", failure)
    print(f"{len(hoards)} hoards read back from CSV and Markdown: "
          f"{'no difference' if not failures else f'{len(failures)} differences'}")
    return 1 if failures else 0


def gold_text(value):
    """The worth line's figure: whole gold plainly, else with two decimals."""
    return str(int(value)) if value == int(value) else f"{value:.2f}"


if __name__ == "__main__":
    sys.exit(main())
