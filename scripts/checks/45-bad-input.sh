#!/usr/bin/env bash
# Builds gildmere-roll (release, in build/rel2-install), installs it with
# cmake --install into a temporary prefix, and runs the installed program
# with the table of bad command lines in tests/process/bad_input.py: each
# must exit with status 2, print nothing on stdout and one line on stderr.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/rel2-install
need python3

prefix=$(mktemp -d /tmp/gildmere-bad-input.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --preset release -B "$build" -DGILDMERE_BUILD_UI=OFF -DGILDMERE_BUILD_TESTS=OFF \
    -DGILDMERE_BUILD_BENCH=OFF >/dev/null || fail "configure of $build"
cmake --build "$build" -j2 || fail "build of gildmere-roll"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install into $prefix"
program=$prefix/games/gildmere-roll # where Linux builds install the programs
[[ -x "$program" ]] || fail "cmake --install put no games/gildmere-roll into the prefix"

python3 tests/process/bad_input.py "$program" || fail "bad command lines to the installed gildmere-roll (above)"
passed
