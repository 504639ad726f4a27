#!/usr/bin/env bash
# The browser page in the engines besides Chromium, as Debian packages them:
# WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium) and
# Firefox ESR (through its Marionette port), each on a fresh profile under
# Xvfb (tests/web/engines.py): the first load downloads the module once, one
# Alt+R rolls one hoard and logs one entry, Enter after it rolls nothing, Copy
# puts the hoard on the clipboard as HTML too, which a paste into an editable
# box takes with its heading, lists and table, a link replays its hoards, the
# page rolls on with no network, and a list that holds more than it shows has
# a scroll bar, the page's own where Firefox's overlay scroll bars take no
# room; all against gildmere-roll. Leaves each engine's window in
# build/web/engine-NAME.png.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need emcc node xvfb-run WebKitWebDriver firefox-esr
/usr/bin/python3 -c 'import selenium' 2>/dev/null ||
    fail "Debian's python3-selenium is missing; run scripts/install-deps.sh --test"

# Debian's emcc finds its own Node.js modules only here.
export NODE_PATH=/usr/share/nodejs
mkdir -p build
cmake --workflow --preset web >build/web-workflow.log 2>&1 ||
    { tail -40 build/web-workflow.log >&2; fail "cmake --workflow --preset web did not build the site"; }
if [[ ! -x build/release/cli/gildmere-roll ]]; then
    cmake --preset release >/dev/null
fi
cmake --build build/release --target gildmere-roll >/dev/null

# Debian's own Python, where python3-selenium is installed.
timeout 600 xvfb-run -a -n 71 -s "-screen 0 1280x1024x24" /usr/bin/python3 tests/web/engines.py ||
    fail "the page in WebKit or Firefox (above)"
passed
