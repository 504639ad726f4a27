#!/usr/bin/env python3
"""Hoards named as an attacker or a careless paste would name them, in every
export, opened by the tools a game master opens them with: the Markdown by
cmark and by pandoc's Markdown reader, as hoards' names and as evenings'
titles, the CSV by Python's csv module and by
LibreOffice Calc (converted to xlsx and its sheet read), the JSON Lines by
Python's json, the HTML document and the Foundry VTT journal's pages by
Python's HTML parser, as a browser or the journal would read them. Each name must read as the text it was, less its control
characters; no export may stop short; no cell may hold a formula.

A tool that is not installed is reported and its part skipped.

usage: hostile_names_check.py PATH-TO-named_exports
"""

import csv
import html
import html.parser
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

NAMES = [
    '=HYPERLINK("http://evil.example/","click")',
    "=1+1",
    "@SUM(1,2)",
    "+1",
    "-2+3",
    "\t=1+1",
    "\r=1+1",
    "a=1+1",
    '{onclick="alert(1)"}',
    "~~struck~~ H~2~O x^2^",
    "$x^2$ costs $5",
    "[link](http://evil.example/) ![image](x.png) <http://evil.example/>",
    "<script>alert(1)</script> <b>bold</b> <!-- hidden -->",
    "*em* _under_ **strong** `code`",
    "# not a heading #",
    "[span]{.red} ^[a note] @citation [@key]",
    "\\emph{latex} \\\\ back",
    '"quotes" \'single\' -- dashes ... dots',
    "Fish &amp; chips &#42; &copy;",
    "| a | b |",
    "1. one - two > three",
    "a\0b",
    "escape \x1b[31mred\x1b[0m",
    "line\nbreak, cr\rreturn",
    "next\x85line del\x7f",
    "Sir Ødegård’s «vault» 🐉",
    "",
]
FORMULA_START = "=+-@\t\r"
MARKDOWN_READERS = {
    "cmark": ["cmark", "-t", "html"],
    "pandoc": ["pandoc", "-f", "markdown", "-t", "html", "--wrap=none"],
}
# Markup that only a name could bring into the Markdown.
FOREIGN_TAGS = ("<em>", "<del>", "<sup>", "<sub>", "<code>", "<span", "<script", "<img", "<b>",
                "<!--", "<blockquote>", "<ol>", "<table>", "math")


def plain(name):
    """The name as the exports keep it."""
    return "".join(" " if c in "\t\n\r" else c for c in name
                   if c in "\t\n\r" or not (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F))


def words(text):
    return " ".join(text.split())


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def export(program, fmt):
    done = subprocess.run([program, fmt], input=json.dumps(NAMES).encode(), capture_output=True,
                          check=True, timeout=60)
    return done.stdout.decode("utf-8")


def heading(number, name):
    return words(f"Hoard {number}: type A" + (f", {plain(name)}" if plain(name) else ""))


def rendered(markdown):
    """The Markdown as HTML, by each reader that is installed."""
    for reader, command in MARKDOWN_READERS.items():
        if not shutil.which(command[0]):
            print(f"hostile names: {reader} is not installed; its part is skipped")
            continue
        yield reader, subprocess.run(command, input=markdown.encode(), capture_output=True,
                                     check=True, timeout=60).stdout.decode("utf-8")


def check_headings(reader, out, level, wants, what):
    """Each heading of the level holds no markup and reads as the text wanted."""
    found = re.findall(rf"<h{level}([^>]*)>(.*?)</h{level}>", out)
    check(len(found) == len(wants), f"{reader}: {len(found)} headings for {len(wants)} {what}s")
    for number, (want, (attributes, inner)) in enumerate(zip(wants, found), 1):
        check(re.fullmatch(r'( id="[^"]*")?', attributes),
              f"{reader}: {what} {number}'s heading has attributes {attributes!r}")
        check("<" not in inner, f"{reader}: {what} {number}'s heading holds markup: {inner!r}")
        check(words(html.unescape(inner)) == want,
              f"{reader}: {what} {number} reads {html.unescape(inner)!r}, not {want!r}")


def check_markdown(program):
    markdown = export(program, "markdown")
    check(not re.search(r"[\x00-\x09\x0b-\x1f\x7f-\x9f]", markdown), "Markdown: a control character")
    for reader, out in rendered(markdown):
        check_headings(reader, out, 2, [heading(n, name) for n, name in enumerate(NAMES, 1)],
                       "hoard")
        # Nothing but the exports' own markup: no emphasis, links, code or raw HTML from a name.
        for tag in FOREIGN_TAGS + ("<h1",):
            check(tag not in out, f"{reader}: the document holds {tag}")
        check(out.count("<a ") == len(NAMES), f"{reader}: links other than the replay links")
        check(out.count("<strong>") == len(NAMES), f"{reader}: strong text other than the worth lines")


def check_evenings(program):
    """Each name as the title of an evening of one hoard worth 13.50 gold."""
    markdown = export(program, "evenings")
    check(not re.search(r"[\x00-\x09\x0b-\x1f\x7f-\x9f]", markdown),
          "evenings: a control character")
    titles = [evening_title(number, name) for number, name in enumerate(NAMES, 1)]
    for reader, out in rendered(markdown):
        check_headings(reader, out, 1, titles, "evening")
        check(len(re.findall(r"<h2", out)) == len(NAMES), f"{reader}: hoards lost among evenings")
        totals = re.findall(r"<strong>(Evening total:[^<]*)</strong>", out)
        check(totals == ["Evening total: 13.50 gold in 1 hoard"] * len(NAMES),
              f"{reader}: evening totals {totals}")
        for tag in FOREIGN_TAGS:
            check(tag not in out, f"{reader}: the evenings hold {tag}")


def csv_field(name):
    text = plain(name)
    return "'" + text if text[:1] and text[0] in FORMULA_START else text


def check_csv(program):
    text = export(program, "csv")
    check(not re.search(r"[\x00-\x09\x0b\x0c\x0e-\x1f\x7f-\x9f]", text), "CSV: a control character")
    rows = list(csv.DictReader(io.StringIO(text, newline="")))
    check(len(rows) == 3 * len(NAMES), f"CSV: {len(rows)} rows, not {3 * len(NAMES)}")
    for row in rows:
        name = NAMES[int(row["hoard"]) - 1]
        check(row["name"] == csv_field(name), f"CSV: hoard {row['hoard']} named {row['name']!r}")
    if not shutil.which("soffice"):
        print("hostile names: LibreOffice (soffice) is not installed; its part is skipped")
        return
    for language, decimal in (("1033", "a point"), ("1031", "a comma")):
        check_calc(text, language, decimal)


def cells_of(xlsx):
    """Each cell of the first sheet: (its value as text, whether a number, its formula or None)."""
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(xlsx) as archive:
        shared = []
        if "xl/sharedStrings.xml" in archive.namelist():
            for item in ET.fromstring(archive.read("xl/sharedStrings.xml")).findall("m:si", ns):
                shared.append("".join(t.text or "" for t in item.iter(f"{{{ns['m']}}}t")))
        sheet = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    cells = {}
    for cell in sheet.iter(f"{{{ns['m']}}}c"):
        kind = cell.get("t", "n")
        value = cell.find("m:v", ns)
        inline = cell.find("m:is", ns)
        formula = cell.find("m:f", ns)
        if kind == "s":
            text = shared[int(value.text)]
        elif inline is not None:
            text = "".join(t.text or "" for t in inline.iter(f"{{{ns['m']}}}t"))
        else:
            text = value.text if value is not None else ""
        cells[cell.get("r")] = (text, kind == "n", None if formula is None else formula.text)
    return cells


def check_calc(text, language, decimal):
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "hoards.csv")
        with open(source, "w", encoding="utf-8", newline="") as out:
            out.write(text)
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                        f"--infilter=CSV:44,34,76,1,,{language}", "--convert-to", "xlsx", "--outdir",
                        os.path.join(work, "out"), source],
                       capture_output=True, check=True, timeout=150)
        cells = cells_of(os.path.join(work, "out", "hoards.xlsx"))
    what = f"LibreOffice, decimal mark {decimal}"
    formulas = [f"{ref}: {formula}" for ref, (_, _, formula) in cells.items() if formula is not None]
    check(not formulas, f"{what}: formulas {formulas}")
    copper = {}
    for row in range(2, 2 + 3 * len(NAMES)):
        hoard = cells.get(f"A{row}", ("", False, None))[0]
        name = NAMES[int(hoard) - 1] if hoard.isdigit() else None
        check(name is not None, f"{what}: row {row} has no hoard")
        if name is None:
            continue
        got = cells.get(f"B{row}", ("", False, None))
        check(got[0] == csv_field(name) and (not got[0] or not got[1]),
              f"{what}: row {row}'s name reads {got!r}")
        value, number, _ = cells.get(f"K{row}", ("", False, None))
        check(number, f"{what}: row {row}'s copper {value!r} is no number")
        copper[hoard] = copper.get(hoard, 0) + (int(value) if number else 0)
        if language == "1033":
            check(cells.get(f"H{row}", ("", False, None))[1], f"{what}: row {row}'s value is no number")
    check(set(copper.values()) == {1350}, f"{what}: the hoards' copper adds up to {copper}")


def check_json(program):
    lines = export(program, "json").split("\n")[:-1]
    check(len(lines) == len(NAMES), f"JSON: {len(lines)} lines for {len(NAMES)} hoards")
    for number, (line, name) in enumerate(zip(lines, NAMES), 1):
        value = json.loads(line)
        check(value.get("name", "") == plain(name), f"JSON: hoard {number} named {value.get('name')!r}")


# The elements a journal keeps, and those a document adds around them.
JOURNAL_TAGS = {"h1", "h2", "h3", "p", "ul", "li", "a", "strong", "table", "tbody", "tr", "th",
                "td"}
DOCUMENT_TAGS = JOURNAL_TAGS | {"html", "head", "meta", "title", "style", "body", "section"}
DOCUMENT_ATTRIBUTES = {("html", "lang"), ("meta", "charset"), ("meta", "name"),
                       ("meta", "content"), ("a", "href")}


class Reader(html.parser.HTMLParser):
    """What a browser sees of HTML: its elements with their attributes, and
    the text of each heading."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.headings = {"h1": [], "h2": []}
        self.open = []

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, attrs))
        if tag in self.headings:
            self.headings[tag].append("")
        self.open.append(tag)

    def handle_endtag(self, tag):
        if self.open and self.open[-1] == tag:
            self.open.pop()

    def handle_data(self, data):
        for tag in self.headings:
            if tag in self.open:
                self.headings[tag][-1] += data


def read_html(text):
    reader = Reader()
    reader.feed(text)
    reader.close()
    return reader


def check_elements(what, reader, tags, attributes):
    for tag, attrs in reader.elements:
        check(tag in tags, f"{what}: an element <{tag}>")
        for name, _ in attrs:
            check((tag, name) in attributes, f"{what}: <{tag}> has an attribute {name}")


def evening_title(number, name):
    """Evening `number`'s heading, titled `name`: the number stands in for no title."""
    return words(f"{plain(name).strip() or f'Evening {number}'}, 2026-12-13")


def check_html(program):
    """Each name as a hoard's name, then as an evening's title, in the document."""
    document = export(program, "html")
    check(document.startswith("<!DOCTYPE html>"), "HTML: no doctype")
    check(document.endswith("</html>\n"), "HTML: the document stops short")
    reader = read_html(document)
    check_elements("HTML", reader, DOCUMENT_TAGS, DOCUMENT_ATTRIBUTES)
    count = len(NAMES)
    wants = [heading(n, name) for n, name in enumerate(NAMES, 1)]
    wants += [f"Hoard {n}: type A" for n in range(count + 1, 2 * count + 1)]
    check([words(h) for h in reader.headings["h2"]] == wants, "HTML: the hoards' headings differ")
    check([words(h) for h in reader.headings["h1"]] == [evening_title(n, name) for n, name in enumerate(NAMES, 1)],
          "HTML: the evenings' headings differ")
    links = [dict(attrs)["href"] for tag, attrs in reader.elements if tag == "a"]
    check(len(links) == 2 * count and all(link.startswith("https://") for link in links),
          "HTML: links other than the replay links")


def check_foundry(program):
    entry = json.loads(export(program, "foundry"))
    check(entry.get("_stats", {}).get("coreVersion") == "12.0", "journal: no core version")
    pages = sorted(entry["pages"], key=lambda page: page["sort"])
    count = len(NAMES)
    names = [heading(n, name) for n, name in enumerate(NAMES, 1)]
    for n, name in enumerate(NAMES, 1):
        names += [evening_title(n, name), f"Hoard {count + n}: type A"]
    check([words(page["name"]) for page in pages] == names, "journal: the pages' names differ")
    for page in pages:
        check(page["type"] == "text" and page["text"]["format"] == 1,
              f"journal: page {page['name']!r} is no HTML text page")
        check(re.fullmatch(r"[A-Za-z0-9]{16}", page["_id"]), f"journal: page id {page['_id']!r}")
        reader = read_html(page["text"]["content"])
        check_elements(f"journal page {page['name']!r}", reader, JOURNAL_TAGS, {("a", "href")})
        # The page's title names it, once: no heading of the content says it again.
        shown = [words(h) for h in reader.headings["h1"] + reader.headings["h2"]]
        check(page["title"]["show"] is True and shown == [],
              f"journal: page {page['name']!r} is headed {shown}")


def main():
    program = sys.argv[1]
    check_markdown(program)
    check_evenings(program)
    check_csv(program)
    check_json(program)
    check_html(program)
    check_foundry(program)
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"hostile names: {len(NAMES)} names in every export read back as text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
