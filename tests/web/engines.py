#!/usr/bin/python3
"""The page in WebKit and in Firefox, the engines besides Chromium that
Debian packages: WebKitGTK's MiniBrowser through WebKitWebDriver and
Selenium, and Firefox ESR through its own Marionette port. In each, on a
fresh profile and against gildmere-roll: the first load downloads the module
once; one Alt+R rolls one hoard and logs one entry, and Enter after it rolls
nothing; Copy puts the hoard on the clipboard as HTML too, which a paste
into an editable box takes with its heading, lists and table; a link
replays its hoards; with the server gone the page opens and
rolls on; a list's scroll bar shows while the list holds more than it shows,
whether the engine draws it (WebKit, as tested, with scroll bars that take
room) or the page does (Firefox, with its overlay scroll bars), and the
page's follows the list and moves it; and, where the engine shows its
console (Firefox), the page writes no error there. Each engine's window is saved as build/web/engine-NAME.png.

Run under a display (xvfb-run -a), after the web and release presets:
    /usr/bin/python3 tests/web/engines.py [webkit] [firefox]
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SITE = Path(os.environ.get("GILDMERE_SITE", REPO / "build/web/site"))
ROLL = Path(os.environ.get("GILDMERE_ROLL", REPO / "build/release/cli/gildmere-roll"))
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
ALT, ENTER, CONTROL = "\ue00a", "\ue007", "\ue009"  # WebDriver's codes for the keys
FIELD_IDS = ["CopperLabel", "SilverLabel", "GoldLabel", "PlatinumLabel", "GemLabel", "ArtLabel", "MagicItemLabel"]
WAIT = 20  # seconds for anything the page does


def oracle(letters, seed=None):
    """Each hoard gildmere-roll rolls for `letters`, as the window shows it."""
    args = [str(ROLL), "--json"] + (["--seed", str(seed)] if seed is not None else []) + [letters]
    def count(n):
        return " " if n == 0 else str(n)

    hoards = []
    for line in subprocess.run(args, check=True, capture_output=True, text=True).stdout.splitlines():
        roll = json.loads(line)
        fields = [roll[k] for k in ("copper", "silver", "gold", "platinum", "gem_count", "art_count")]
        hoards.append({
            "fields": [count(n) for n in fields] + [roll["magic_items"]],
            "gems": [gem["line"] for gem in roll["gems"]],
            "art": [art["line"] for art in roll["art_objects"]],
            "selected": roll["type"],
        })
    return hoards


READ_HOARD = """
const lines = (id) => { const text = document.getElementById(id).value; return text === '' ? [] : text.split('\\n'); };
return {
  fields: arguments[0].map((id) => document.getElementById(id).value),
  gems: lines('GemsListMemo'),
  art: lines('ArtListMemo'),
  selected: document.querySelector('#TreasureTypeRadioGroup input:checked').value,
};"""
READY = "const roll = document.getElementById('RollButton'); return roll !== null && !roll.disabled"
LOG_ENTRIES = "return document.querySelectorAll('#LogList .entry').length"
# A box a rich editor would be, for a paste.
PASTE_BOX = """
const box = document.createElement('div');
box.id = 'PasteBox';
box.contentEditable = 'true';
document.body.prepend(box);
box.focus();"""
PASTED = """
const box = document.getElementById('PasteBox');
const texts = (tag) => [...box.querySelectorAll(tag)].map((e) => e.textContent.trim());
return { h2: texts('h2'), li: texts('li'), td: texts('td'), strong: texts('strong') };"""
BUTTON_MIDDLE = """
const button = document.getElementById(arguments[0]);
button.scrollIntoView({ block: 'center' });
const box = button.getBoundingClientRect();
return [box.left + box.width / 2, box.top + box.height / 2];"""
# Each list: the room the browser's own scroll bar takes, whether the text
# runs past the box, and the bar the page draws, if shown: its box, its
# arrows and thumb, and whether it is what the pointer meets at its middle.
LIST_BARS = """
const box = (element) => element.getBoundingClientRect().toJSON();
return ['GemsListMemo', 'ArtListMemo'].map((id) => {
  const list = document.getElementById(id);
  const style = getComputedStyle(list);
  const bar = list.parentElement.querySelector('.drawn-bar');
  const drawn = bar !== null && bar.getClientRects().length > 0;
  const middle = drawn && document.elementFromPoint((box(bar).left + box(bar).right) / 2, (box(bar).top + box(bar).bottom) / 2);
  return {
    id, list: box(list), top: list.scrollTop, client: list.clientHeight, text: list.scrollHeight,
    room: list.offsetWidth - list.clientWidth - parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth),
    bar: drawn ? { box: box(bar), up: box(bar.querySelector('.up')), down: box(bar.querySelector('.down')),
                   thumb: box(bar.querySelector('.thumb')), met: bar.contains(middle) } : null,
  };
});"""


class Site:
    """The site served on 127.0.0.1 as a static host serves it, recording
    each request. The worker fetches its files past the HTTP cache, so its
    requests say Cache-Control: no-cache and the page's do not."""

    def __init__(self, root):
        self.requests = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".webmanifest": "application/manifest+json"}

            def send_head(self):
                site.requests.append((self.path.split("?")[0], self.headers.get("Cache-Control") == "no-cache"))
                return super().send_head()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def page_requests(self, path):
        return sum(1 for p, by_worker in self.requests if p == path and not by_worker)

    def close(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class WebKit:
    """WebKitGTK's MiniBrowser, driven by WebKitWebDriver, which shows the
    page's console to no one."""

    name = "webkit"
    overlay_scroll_bars = False  # as set below

    def __init__(self, work):
        from selenium import webdriver
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # Scroll bars as a desktop without overlay scroll bars draws them.
        options.overlay_scrollbars_enabled = False
        self.driver = webdriver.WebKitGTK(options=options, service_log_path=str(Path(work) / "webkit.log"))
        self.driver.set_window_size(900, 1000)

    def open(self, url):
        self.driver.get(url)

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def press(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        actions = ActionChains(self.driver)
        for key in keys:
            actions.key_down(key)
        for key in reversed(keys):
            actions.key_up(key)
        actions.perform()

    def click(self, x, y):
        from selenium.webdriver.common.action_chains import ActionChains
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(int(x), int(y)).click()
        actions.perform()

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def console_errors(self):
        return None

    def quit(self):
        self.driver.quit()


class Firefox:
    """Firefox ESR on a new profile, driven through its Marionette port with
    WebDriver's commands. Content's console goes to standard output."""

    name = "firefox"
    overlay_scroll_bars = True  # GTK's default, which Firefox follows

    def __init__(self, work):
        self.profile = Path(work) / "firefox-profile"
        self.profile.mkdir()
        prefs = {
            "marionette.port": 0,  # a free port, written to MarionetteActivePort
            "devtools.console.stdout.content": True,
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
            "browser.region.network.url": "",
            "browser.search.geoip.url": "",
            "network.connectivity-service.enabled": False,
            "network.captive-portal-service.enabled": False,
            "services.settings.server": "http://127.0.0.1:9/",
        }
        (self.profile / "user.js").write_text(
            "".join(f'user_pref("{k}", {json.dumps(v)});\n' for k, v in prefs.items()))
        self.output = open(Path(work) / "firefox.log", "w+")
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--no-remote", "--profile", str(self.profile),
             "--width", "900", "--height", "1000", "about:blank"],
            stdout=self.output, stderr=subprocess.STDOUT)
        port_file = self.profile / "MarionetteActivePort"
        deadline = time.time() + 60
        while not (port_file.exists() and port_file.read_text().strip()):
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("Firefox did not open its Marionette port")
            time.sleep(0.2)
        self.socket = socket.create_connection(("127.0.0.1", int(port_file.read_text())), timeout=60)
        self.buffer = b""
        self.id = 0
        self.receive()  # the greeting
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "normal"}}})

    def receive(self):
        while b":" not in self.buffer:
            self.buffer += self.socket.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            rest += self.socket.recv(65536)
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def command(self, name, parameters=None):
        self.id += 1
        message = json.dumps([0, self.id, name, parameters or {}]).encode()
        self.socket.sendall(str(len(message)).encode() + b":" + message)
        while True:
            kind, id_, error, result = self.receive()
            if kind == 1 and id_ == self.id:
                break
        if error:
            raise RuntimeError(f"{name}: {error.get('error')}: {error.get('message')}")
        return result.get("value") if isinstance(result, dict) else result

    def open(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def run(self, script, *args):
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})

    def press(self, *keys):
        actions = [{"type": "keyDown", "value": key} for key in keys]
        actions += [{"type": "keyUp", "value": key} for key in reversed(keys)]
        self.command("WebDriver:PerformActions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self.command("WebDriver:ReleaseActions")

    def click(self, x, y):
        actions = [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                   {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.command("WebDriver:PerformActions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})
        self.command("WebDriver:ReleaseActions")

    def screenshot(self, path):
        Path(path).write_bytes(base64.b64decode(self.command("WebDriver:TakeScreenshot", {"full": False})))

    def console_errors(self):
        self.output.flush()
        self.output.seek(0)
        # The page's own errors, not those of the browser's own modules.
        return [line.rstrip() for line in self.output
                if line.startswith('console.error: "') or line.startswith("JavaScript error: http")]

    def quit(self):
        try:
            self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (OSError, RuntimeError, ValueError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.output.close()


def wait_for(engine, script, what):
    deadline = time.time() + WAIT
    while not engine.run(script):
        if time.time() > deadline:
            raise AssertionError(f"{engine.name}: timed out waiting until {what}")
        time.sleep(0.1)


def check_drawn_bar(engine, gems, expect):
    """The page's scroll bar of the gems: inside the list's edge at its right,
    on top there, its thumb as long against the run between the arrows as
    the box against the text, and where the list is scrolled to; a click on
    the track under the thumb moves the list a box further."""
    bar, box = gems["bar"], gems["list"]

    def near(a, b):
        return abs(a - b) <= 1.5

    expect("the drawn bar inside the list's edge, at its right",
           [near(bar["box"]["right"], box["right"] - 1), near(bar["box"]["top"], box["top"] + 2),
            near(bar["box"]["bottom"], box["bottom"] - 1)], [True] * 3)
    expect("the drawn bar is what the pointer meets", bar["met"], True)

    def thumb(state):
        """Where the thumb is against where it belongs, in pixels, each near 0."""
        up, down, t = state["bar"]["up"], state["bar"]["down"], state["bar"]["thumb"]
        run = down["top"] - up["bottom"] + 2
        return [round(t["height"] - run * state["client"] / state["text"]),
                round(t["top"] - (up["bottom"] - 1 + run * state["top"] / state["text"]))]

    expect("the thumb at the top", thumb(gems), [0, 0])
    t = bar["thumb"]
    engine.click((t["left"] + t["right"]) / 2, t["bottom"] + 3)
    time.sleep(0.5)
    clicked = engine.run(LIST_BARS)[0]
    expect("the list after a click under the thumb", near(clicked["top"], gems["client"]), True)
    expect("the thumb after a click under the thumb", thumb(clicked), [0, 0])
    engine.run("const list = document.getElementById('GemsListMemo'); list.scrollTop = list.scrollHeight;")
    time.sleep(0.5)
    end = engine.run(LIST_BARS)[0]
    expect("the thumb at the end", thumb(end), [0, 0])
    expect("the thumb's end at the lower arrow", near(end["bar"]["thumb"]["bottom"], end["bar"]["down"]["top"] + 1), True)
    engine.run("document.getElementById('GemsListMemo').scrollTop = 0;")


def check(engine, site, shots):
    failures = []

    def expect(what, actual, expected):
        if actual != expected:
            failures.append(f"{engine.name}: {what}: got {actual!r}, expected {expected!r}")

    # A fresh profile: no HTTP cache and no worker yet.
    engine.open(site.url)
    wait_for(engine, READY, "Roll Treasure is ready")
    # The page has asked for all it loads once its worker is ready.
    wait_for(engine, "return navigator.serviceWorker.ready.then(() => true)", "the worker is ready")
    expect("the page's downloads of the module", site.page_requests("/gildmere.wasm"), 1)
    page_files = [path for path, by_worker in site.requests if not by_worker]
    sizes = [(SITE / (path.lstrip("/") or "index.html")).stat().st_size
             for path in page_files if path != "/favicon.ico"]
    print(f"{engine.name}: the first load asked for {len(page_files)} files, {sum(sizes)} B; "
          f"the worker for {len(site.requests) - len(page_files)} more")

    # From the letter, which has the focus as the page opens.
    engine.press(ALT, "r")
    wait_for(engine, LOG_ENTRIES + " > 0", "Alt+R has rolled")
    time.sleep(0.5)  # a second roll, were there one, comes with the same key
    expect("the log after one Alt+R", engine.run(LOG_ENTRIES), 1)
    expect("the window after one Alt+R", engine.run(READ_HOARD, FIELD_IDS), oracle("A")[0])
    # Nor is the focus left on Roll Treasure, where Enter would roll again.
    engine.press(ENTER)
    time.sleep(0.5)
    expect("the log after Alt+R and Enter", engine.run(LOG_ENTRIES), 1)

    # Type A's ten gems run past their list; its three art objects fit.
    gems, art = engine.run(LIST_BARS)
    expect("the gems run past their list", gems["text"] > gems["client"], True)
    expect("the art objects fit their list", art["text"] <= art["client"], True)
    overlay = engine.overlay_scroll_bars
    expect("the room the browser's scroll bar takes", [gems["room"] < 2, art["room"] < 2], [overlay, overlay])
    expect("a scroll bar drawn by the page for the art objects", art["bar"], None)
    expect("a scroll bar drawn by the page for the gems", gems["bar"] is not None, overlay)
    if overlay and gems["bar"]:
        check_drawn_bar(engine, gems, expect)
    time.sleep(1)  # WebKit's screenshot lags the page by a frame or two
    engine.screenshot(shots / f"engine-{engine.name}.png")

    # Copy puts the hoard on the clipboard as HTML too: a paste into a rich
    # editor gets its heading, its lists and its coins' table.
    engine.click(*engine.run(BUTTON_MIDDLE, "CopyExportButton"))
    wait_for(engine, "return document.getElementById('ExportStatus').textContent.startsWith('Copied')",
             "Copy has copied")
    expect("the status after Copy", engine.run("return document.getElementById('ExportStatus').textContent"),
           "Copied the Markdown of hoard 1.")
    engine.run(PASTE_BOX)
    engine.press(CONTROL, "v")
    wait_for(engine, "return document.querySelectorAll('#PasteBox li').length > 0", "the paste has come")
    pasted = engine.run(PASTED)
    first = json.loads(subprocess.run([str(ROLL), "--json", "A"], check=True, capture_output=True,
                                      text=True).stdout)
    expect("the pasted heading", pasted["h2"], ["Hoard 1: type A"])
    expect("the pasted list items", pasted["li"],
           ["Gems: 10", "Art objects: 3", "Magic items: No"] +
           [item["line"].removeprefix("\u00bb ") for item in first["gems"] + first["art_objects"]])
    expect("the pasted coins' table", pasted["td"], ["Copper", "1000", "10", "Gold", "1000", "1000"])
    expect("the pasted worth", pasted["strong"], ["Worth in gold: coins 1010, gems 2645, art objects 1970, total 5625"])
    engine.run("document.getElementById('PasteBox').remove()")

    # A link replays its presses; the address then holds the last hoard's.
    engine.open(site.url + "#seed=77&presses=HHZ")
    wait_for(engine, "return location.hash.endsWith('&presses=Z')", "the link is rolled")
    expect("the window after #seed=77&presses=HHZ", engine.run(READ_HOARD, FIELD_IDS), oracle("HHZ", 77)[-1])

    # With no server the worker serves the page (a driver's own reload would
    # pass it by), the address shows the same hoard, and Alt+R rolls on the
    # evening.
    site.close()
    engine.run("location.reload()")
    time.sleep(1)
    wait_for(engine, READY + " && document.getElementById('HoardLink').hidden === false", "the page is back offline")
    expect("the window offline", engine.run(READ_HOARD, FIELD_IDS), oracle("HHZ", 77)[-1])
    engine.press(ALT, "r")
    wait_for(engine, LOG_ENTRIES + " > 1", "Alt+R has rolled offline")
    time.sleep(0.5)
    # The link was a look back: the press goes on after the log's newest
    # hoard, the A rolled from 0.
    expect("the window after Alt+R offline", engine.run(READ_HOARD, FIELD_IDS), oracle("AZ")[-1])
    expect("the log after Alt+R offline", engine.run(LOG_ENTRIES), 2)

    errors = engine.console_errors()
    if errors is None:
        print(f"{engine.name}: its console is not read: the driver does not show it")
    else:
        expect("console errors", errors, [])
    return failures


def main(names):
    for needed in (SITE / "index.html", ROLL):
        if not needed.exists():
            sys.exit(f"engines.py: {needed} is missing: build the web and release presets first")
    engines = {"webkit": WebKit, "firefox": Firefox}
    failures = []
    shots = SITE.parent
    for name in names or list(engines):
        work = tempfile.mkdtemp(prefix=f"gildmere-{name}-")
        site = Site(str(SITE))
        engine = None
        try:
            engine = engines[name](work)
            failures += check(engine, site, shots)
        except Exception as error:  # noqa: BLE001 - a broken driver is this engine's failure
            failures.append(f"{name}: {type(error).__name__}: {error}")
        finally:
            if engine:
                engine.quit()
            site.close()
            shutil.rmtree(work, ignore_errors=True)
        print(f"{name}: {'passed' if not any(f.startswith(name) for f in failures) else 'FAILED'}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
