#!/usr/bin/env bash
# Lighthouse (pinned by tests/web/package-lock.json) in Debian's Chromium on
# the site served by nginx with the repository's configuration, as a phone
# and as a desktop: accessibility, best practices and SEO must be 100. The
# performance score and blocking time it prints are figures for
# docs/performance.md, not a test.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need emcc node npm chromium
[[ -x /usr/sbin/nginx ]] || fail "nginx is missing; run scripts/install-deps.sh --test"
# Debian's emcc finds its own Node.js modules only here.
export NODE_PATH=/usr/share/nodejs

mkdir -p build
cmake --workflow --preset web >build/web-workflow.log 2>&1 ||
    { tail -40 build/web-workflow.log >&2; fail "cmake --workflow --preset web did not build the site"; }
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci in tests/web failed"
(cd tests/web && timeout 600 npm run --silent lighthouse) || fail "a category is below 100 (see above)"
passed
