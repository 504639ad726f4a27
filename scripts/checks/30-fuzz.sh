#!/usr/bin/env bash
# Builds the engine fuzz target with clang-14 and libFuzzer, fuzzes it for a
# minute from the committed corpus, then replays that corpus once more. Any
# crash, sanitizer report, failed check or hang fails the run and leaves the
# input that caused it in build/fuzz/artifacts/.
# GILDMERE_FUZZ_SECONDS changes the fuzzing time (default 60).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/fuzz
seconds=${GILDMERE_FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null || fail "configure of the fuzz preset (needs clang-14 and libclang-rt-14-dev)"
cmake --build "$build" --target gildmere_fuzz -j2 || fail "build of the fuzz target"

fuzzer="$build/fuzz/gildmere_fuzz"
corpus=fuzz/corpus
work="$build/corpus"      # grows here; the committed corpus stays as it is
artifacts="$build/artifacts"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1

"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$corpus" ||
    fail "the fuzzer found a crash, a failed check or a hang; the input is in $artifacts/"

"$fuzzer" -timeout=10 -artifact_prefix="$artifacts/" "$corpus"/* ||
    fail "replay of the committed corpus ($corpus)"
passed
