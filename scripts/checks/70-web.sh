#!/usr/bin/env bash
# Builds the browser page (cmake --workflow --preset web) and drives it in
# Debian's Chromium with Playwright: the hoards against gildmere-roll, links,
# bad links, offline use, the error report, keyboard use and axe-core; the
# worth, dice, shares, log and exports beside the window, the exports read
# back by csv-parse and Debian's cmark; the desk arrangement, and the printed
# page read back by pdftotext; and by touch, at phone and tablet sizes, served
# by nginx.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need emcc node npm chromium convert cmark pdftotext
# The touch tests serve the site with nginx, as a static host does.
[[ -x /usr/sbin/nginx ]] || fail "nginx is missing; run scripts/install-deps.sh --test"

# Debian's emcc finds its own Node.js modules only here.
export NODE_PATH=/usr/share/nodejs

mkdir -p build
echo "-- The site (build/web/site)"
cmake --workflow --preset web >build/web-workflow.log 2>&1 ||
    { tail -40 build/web-workflow.log >&2; fail "cmake --workflow --preset web did not build the site"; }
[[ -s build/web/site/index.html && -s build/web/site/gildmere.wasm ]] ||
    fail "build/web/site lacks index.html or gildmere.wasm"

echo "-- The oracle (build/release/cli/gildmere-roll)"
if [[ ! -x build/release/cli/gildmere-roll ]]; then
    cmake --preset release >/dev/null
fi
cmake --build build/release --target gildmere-roll >/dev/null

echo "-- Playwright, axe-core and csv-parse, as the lock file pins them"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci in tests/web failed"

echo "-- The page in Chromium"
(cd tests/web && timeout 600 npm test --silent) || fail "the browser tests failed (see above)"

passed
