#!/usr/bin/env python3
"""Reads gildmere-roll's Markdown, CSV, HTML and Foundry VTT journal with
real parsers and holds them against its JSON Lines for the same hoards,
value by value, the coins' weight among them, and the coins paid in the
fewest coins.

The CSV goes through Python's csv module, the Markdown through cmark, the
CommonMark reference renderer, as its XML tree, the HTML and the journal's
pages through Python's HTML parser.

usage: exports_check.py PATH-TO-gildmere-roll PATH-TO-cmark
"""

import csv
import html.parser
import io
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import defaultdict

ROLLS = ["--seed", "77", "--count", "12", "AHZSJW"]
NS = {"c": "http://commonmark.org/xml/1.0"}
COINS = [("Copper", "copper", 0.01), ("Silver", "silver", 0.1), ("Gold", "gold", 1),
         ("Platinum", "platinum", 5)]


def roll(program, mode, *options):
    done = subprocess.run([program, mode, *options, *ROLLS], capture_output=True, check=True,
                          timeout=60)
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

    # The coins' weight: ten coins of any kind to the pound, in the JSON and
    # in the CSV's coin rows.
    for number, hoard in enumerate(hoards, 1):
        coins = sum(hoard[key] for _, key, _ in COINS)
        check(hoard["coin_weight_lb"] * 10 == coins,
              f"hoard {number}: {coins} coins weigh {hoard['coin_weight_lb']} lb")
        csv_weight = sum(float(r["coin_weight_lb"]) for r in by_hoard.get(number, [])
                         if r["coin_weight_lb"])
        check(abs(csv_weight - hoard["coin_weight_lb"]) < 0.05,
              f"hoard {number}: the CSV's coins weigh {csv_weight} lb")

    # HTML: a section per hoard, read as a browser reads it.
    document = roll(program, "--html")
    sections = Sections()
    sections.feed(document)
    sections.close()
    check(len(sections.hoards) == len(hoards),
          f"{len(sections.hoards)} HTML sections for {len(hoards)} hoards")
    for number, (got, hoard) in enumerate(zip(sections.hoards, hoards), 1):
        check(got["h2"] == [f"Hoard {number}: type {hoard['type']}"], f"hoard {number}: {got['h2']}")
        lines = [g["line"].removeprefix("\u00bb ") for g in hoard["gems"]] + [
            a["line"].removeprefix("\u00bb ") for a in hoard["art_objects"]]
        check(got["li"][3:] == lines, f"hoard {number}: HTML lines {got['li'][3:]}")
        coins = [f"{name} {hoard[key]}" for name, key, _ in COINS if hoard[key]]
        check(got["td"] == coins, f"hoard {number}: HTML coins {got['td']}")
        check(got["strong"] == [f"Worth in gold: coins {gold_text(hoard['coin_value'])}, gems "
                                f"{hoard['gem_value']}, art objects {hoard['art_value']}, total "
                                f"{gold_text(hoard['total_value'])}"],
              f"hoard {number}: HTML worth {got['strong']}")
        weight = f"{hoard['coin_weight_lb']:g}"
        check(f"Coins weigh {weight} lb, at 10 coins to the pound" in got["p"],
              f"hoard {number}: HTML weight, not {weight} lb, in {got['p']}")
        check(got["href"] == [hoard["link"]], f"hoard {number}: HTML links {got['href']}")

    # The journal: one text page per hoard, in order, holding what the
    # document's section holds.
    entry = json.loads(roll(program, "--foundry"))
    pages = sorted(entry["pages"], key=lambda page: page["sort"])
    check([p["name"] for p in pages] == [f"Hoard {n}: type {h['type']}"
                                         for n, h in enumerate(hoards, 1)], "journal page names")
    check(re.fullmatch(r"[A-Za-z0-9]{16}", entry["_id"]) and entry["name"] == "Hoards from seed 77",
          f"journal entry {entry['name']!r}, {entry['_id']!r}")
    # Each page's title is shown in place of the section's heading.
    for page, section in zip(pages, re.findall(r"<section>\n<h2>.*?</h2>\n(.*?)</section>\n",
                                               document, re.S)):
        check(page["text"]["format"] == 1 and page["text"]["content"] == section and
              page["title"]["show"] is True,
              f"journal page {page['name']!r} differs from the document's section")

    # Paid in the fewest coins: the JSON's paid coins are worth the coins as
    # rolled, and the CSV's paid rows are those coins, worth and weight.
    paid_json = [json.loads(line) for line in
                 roll(program, "--json", "--pay-in", "fewest").splitlines()]
    paid_rows = defaultdict(list)
    for row in csv.DictReader(io.StringIO(roll(program, "--csv", "--pay-in", "fewest"), newline="")):
        paid_rows[int(row["hoard"])].append(row)
    for number, hoard in enumerate(paid_json, 1):
        paid = hoard["paid"]
        check(paid["in"] == "fewest", f"hoard {number}: paid in {paid['in']}")
        worth = sum(paid[key] * gold for _, key, gold in COINS)
        check(abs(worth - hoard["coin_value"]) < 0.005,
              f"hoard {number}: paid coins worth {worth}, the hoard's {hoard['coin_value']}")
        check(paid["coin_weight_lb"] * 10 == sum(paid[key] for _, key, _ in COINS),
              f"hoard {number}: paid coins weigh {paid['coin_weight_lb']} lb")
        rows = [r for r in paid_rows[number] if r["item"] == "paid"]
        check([(r["what"], int(r["count"])) for r in rows] ==
              [(name, paid[key]) for name, key, _ in COINS if paid[key]],
              f"hoard {number}: CSV paid rows {rows}")
        check(abs(sum(float(r["value"]) for r in rows) - hoard["coin_value"]) < 0.005,
              f"hoard {number}: the CSV's paid rows add up otherwise than the coins")
        rest = sum(float(r["value"]) for r in paid_rows[number] if r["value"] and r["item"] != "paid")
        check(abs(rest - hoard["total_value"]) < 0.005,
              f"hoard {number}: the CSV's rows but the paid add up to {rest}")

    for failure in failures[:20]:
        print("FAIL:", failure)
    print(f"{len(hoards)} hoards read back from CSV, Markdown, HTML and the journal: "
          f"{'no difference' if not failures else f'{len(failures)} differences'}")
    return 1 if failures else 0


class Sections(html.parser.HTMLParser):
    """Each <section>'s text by element (its h2, li, coin rows, strong, p
    and links), as a browser reads the document."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hoards = []
        self.open, self.row = [], []

    def handle_starttag(self, tag, attrs):
        if tag == "section":
            self.hoards.append({k: [] for k in ("h2", "li", "td", "strong", "p", "href")})
        elif self.hoards and tag == "a":
            self.hoards[-1]["href"].append(dict(attrs)["href"])
        elif tag == "tr":
            self.row = []
        self.open.append(tag)

    def handle_endtag(self, tag):
        if tag == "tr" and self.hoards and self.row and "th" not in self.open[-3:]:
            if "li" not in self.open and len(self.row) == 3 and not self.row[0].startswith("Share"):
                self.hoards[-1]["td"].append(f"{self.row[0]} {self.row[1]}")
        while self.open and self.open.pop() != tag:
            pass

    def handle_data(self, data):
        if not self.hoards or not self.open:
            return
        tag = self.open[-1]
        if tag in ("h2", "li", "strong", "p") and data.strip():
            self.hoards[-1][tag].append(data)
        elif tag == "td" and "table" in self.open:
            self.row.append(data)


def gold_text(value):
    """The worth line's figure: whole gold plainly, else with two decimals."""
    return str(int(value)) if value == int(value) else f"{value:.2f}"


if __name__ == "__main__":
    sys.exit(main())
