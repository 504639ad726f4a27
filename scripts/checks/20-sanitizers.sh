#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (the asan preset, in build/asan-check so that it
# leaves a developer's build/asan alone) and runs every test under them.
# The test preset makes the first report abort its process, so the test that
# made it fails; the test log is then scanned as well, for reports from child
# processes whose exit status a test may have expected to be non-zero.
# Arguments are passed on to the configure step (e.g. -DGILDMERE_BUILD_UI=OFF).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/asan-check
start=$SECONDS
fail() {
    echo "20-sanitizers: FAILED: $*" >&2
    exit 1
}

cmake --preset asan-check "$@" >/dev/null || fail "configure of the asan preset"
cmake --build --preset asan-check -j2 || fail "build with sanitizers"
ctest --preset asan-check ||
    fail "tests under the sanitizers (see the report above; build in $build)"

log="$build/Testing/Temporary/LastTest.log"
[[ -f "$log" ]] || fail "no test log at $log"
if grep -nE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer)' "$log"; then
    fail "sanitizer report in the test output above (full log: $log)"
fi
echo "20-sanitizers: passed in $((SECONDS - start)) s"
