#!/usr/bin/env bash
# Runs both programs under valgrind's memcheck, built optimised with debug
# info (RelWithDebInfo, in build/rel2-memcheck):
#   - the window on the offscreen platform through start-up, 20 rolls and
#     Close (tests/valgrind/window_driver.cpp, the program's own start-up
#     with the presses added);
#   - gildmere-roll over 1040 rolls of every letter as text, fewer as JSON,
#     summary (over all and by type, from a random seed), trace, CSV shared
#     out and the types' listing, and one bad command line.
# Any memory error or definite leak fails the run, as does a wrong exit
# status. tests/valgrind/*.supp holds the third-party reports we accept.
# Logs are left in build/rel2-memcheck/memcheck/.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/rel2-memcheck
logs=$build/memcheck
need valgrind

cmake --preset release -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGILDMERE_BUILD_BENCH=OFF \
    >/dev/null || fail "configure of $build"
cmake --build "$build" -j2 --target gildmere_window_driver gildmere-roll ||
    fail "build of the window driver and gildmere-roll"
roll=$build/cli/gildmere-roll
driver=$build/tests/valgrind/gildmere_window_driver

rm -rf "$logs"
mkdir -p "$logs"
suppressions=()
for file in tests/valgrind/*.supp; do
    suppressions+=("--suppressions=$file")
done

# memcheck NAME EXPECTED-STATUS COMMAND...: stdout goes to $logs/NAME.out.
# Memcheck's own exit status on a report is 99, which no program here uses.
memcheck() {
    local name=$1 expected=$2 status=0 seconds=$SECONDS
    shift 2
    timeout -k 10 300 valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 \
        "${suppressions[@]}" --log-file="$logs/$name.log" "$@" \
        >"$logs/$name.out" 2>"$logs/$name.err" || status=$?
    if [[ $status -eq 99 ]]; then
        cat "$logs/$name.log" >&2
        fail "memcheck reports errors or definite leaks in $name (log: $logs/$name.log)"
    elif [[ $status -eq 124 || $status -eq 137 ]]; then
        fail "$name took more than 300 s under valgrind"
    elif [[ $status -ne $expected ]]; then
        cat "$logs/$name.err" >&2
        fail "$name exited with status $status, expected $expected"
    fi
    echo "   $name: clean in $((SECONDS - seconds)) s ($(grep -o 'total heap usage: .*' "$logs/$name.log"))"
}

echo "-- window: start-up, 20 rolls, Close"
QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 memcheck window 0 "$driver"
grep -q '^window closed with status 0 after' "$logs/window.out" ||
    fail "the window driver did not report its close: $(cat "$logs/window.out" "$logs/window.err")"

echo "-- gildmere-roll"
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
memcheck roll-text 0 "$roll" --count 40 "$letters"
[[ $(grep -c '^Roll [0-9]*: type [A-Z]$' "$logs/roll-text.out") -eq 1040 ]] ||
    fail "gildmere-roll --count 40 $letters printed other than 1040 rolls"
memcheck roll-json 0 "$roll" --json --count 4 "$letters"
memcheck roll-stats 0 "$roll" --stats --count 10 "$letters"
memcheck roll-trace 0 "$roll" --trace --seed 7 "$letters"
memcheck roll-by-type 0 "$roll" --stats --by-type --seed random --count 10 "$letters"
memcheck roll-split-csv 0 "$roll" --csv --split 5 --count 2 "$letters"
memcheck roll-types 0 "$roll" --types
memcheck roll-bad-seed 2 "$roll" --seed 12x A

passed
