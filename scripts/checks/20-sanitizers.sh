#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (the asan preset, in build/asan-check so that it
# leaves a developer's build/asan alone) and runs every test under them.
# The test preset makes the first report abort its process, so the test that
# made it fails; the test log is then scanned as well, for reports from child
# processes whose exit status a test may have expected to be non-zero.
# Arguments are passed on to the configure step (e.g. -DGILDMERE_BUILD_UI=OFF).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/asan-check

cmake --preset asan-check "$@" >/dev/null || fail "configure of the asan preset"
cmake --build --preset asan-check -j2 || fail "build with sanitizers"
ctest --preset asan-check ||
    fail "tests under the sanitizers (see the report above; build in $build)"

log="$build/Testing/Temporary/LastTest.log"
[[ -f "$log" ]] || fail "no test log at $log"
if grep -nE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer)' "$log"; then
    fail "sanitizer report in the test output above (full log: $log)"
fi
passed
