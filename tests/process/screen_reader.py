#!/usr/bin/env python3
"""Reads the running window as a screen reader does, over AT-SPI.

With the focus in the art list it presses Alt+R and expects:
  - a notification shown with the roll's summary, "Rolled type A: ...",
    as tests/support/roll_announcements.tsv says for A;
  - every field read as its caption (its name) and what it shows (its text),
    against the first hoard of gildmere-roll --json A;
  - the focus still in the art list, and the list holding the hoard's art
    lines and nothing typed.

usage: screen_reader.py HOARD.json   (one line of gildmere-roll --json A)
"""

import json
import subprocess
import sys
import time
from pathlib import Path

import pyatspi
from gi.repository import GLib

# Each field's caption, in the window's order, with the hoard's value it shows.
FIELDS = [
    ("Copper", "copper"),
    ("Silver", "silver"),
    ("Gold", "gold"),
    ("Platinum", "platinum"),
    ("Gems", "gem_count"),
    ("Art Objects", "art_count"),
    ("Magic Items", "magic_items"),
]


def told_after(presses):
    """What a screen reader is told after PRESSES, from the table that every
    front end's check reads."""
    table = Path(__file__).resolve().parents[1] / "support" / "roll_announcements.tsv"
    for line in table.read_text(encoding="utf-8").splitlines():
        if line.startswith(presses + "\t"):
            return line[len(presses) + 1:]
    fail("%s has no line for %s" % (table, presses))


def fail(message):
    print("screen_reader.py: " + message, file=sys.stderr)
    sys.exit(1)


def shown(value):
    """A count as its field shows it: 0 as one space; the magic items as rolled."""
    if isinstance(value, str):
        return value
    return str(value) if value else " "


def window():
    """The window's frame, as the desktop lists it, once it is there."""
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            for frame in app or []:
                if frame is not None and frame.name == "Gildmere":
                    return frame
        time.sleep(0.1)
    fail("no application on the accessibility bus shows a window named Gildmere")


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    """The node's text, or None where it offers none (a caption)."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def main():
    hoard = json.loads(open(sys.argv[1], encoding="utf-8").readline())
    frame = window()
    everything = list(descendants(frame))
    # A caption and its field share the name; only the field has a text.
    labels = {}
    for node in everything:
        if node.getRole() == pyatspi.ROLE_LABEL:
            labels.setdefault(node.name, []).append(node)
    art_list = next(n for n in everything if n.getRole() == pyatspi.ROLE_TEXT and n.name == "Art Objects")

    heard = []

    def on_showing(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.append(event.source.name)
            loop.quit()

    loop = GLib.MainLoop()
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    def press():
        # No window manager gives the window the keyboard: it is given here.
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Gildmere$",
                        "windowfocus", "--sync"], check=True)
        if not art_list.queryComponent().grabFocus():
            fail("the art list would not take the focus")
        subprocess.run(["xdotool", "key", "alt+r"], check=True)
        return False

    GLib.timeout_add(200, press)
    GLib.timeout_add(10000, loop.quit)
    loop.run()

    summary = told_after("A")
    if heard != [summary]:
        fail("after Alt+R a screen reader heard %r, not %r" % (heard, summary))
    print("heard: " + heard[0])

    for caption, key in FIELDS:
        fields = [n for n in labels.get(caption, []) if text_of(n) is not None]
        texts = [text_of(n) for n in fields]
        if texts != [shown(hoard[key])]:
            fail("no field named %r reads %r: %r" % (caption, shown(hoard[key]), texts))
        # A screen reader walks a text's runs of attributes from one's end to
        # the next: a run that ends where it starts holds it there for good.
        _, start, end = fields[0].queryText().getAttributeRun(0, False)
        if (start, end) != (0, len(texts[0])):
            fail("the %s field's text runs from %d to %d, not over its %d characters"
                 % (caption, start, end, len(texts[0])))
    print("fields: " + ", ".join("%s %r" % (c, shown(hoard[k])) for c, k in FIELDS))

    if not art_list.getState().contains(pyatspi.STATE_FOCUSED):
        fail("Alt+R moved the focus out of the art list")
    expected_art = "\n".join(art["line"] for art in hoard["art_objects"])
    if text_of(art_list) != expected_art:
        fail("the art list holds %r, not the hoard's lines %r" % (text_of(art_list), expected_art))
    print("focus: still in the art list, which holds the hoard's lines alone")


if __name__ == "__main__":
    main()
