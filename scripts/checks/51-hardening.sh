#!/usr/bin/env bash
# Checks that the release build's programs carry Debian's hardening: PIE,
# the stack protector, fortified libc calls, read-only relocations and
# immediate binding, as dpkg-buildflags asks for them. (The package's
# programs are checked the same way by 50-packages.sh.)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

build=build/release
need hardening-check

cmake --preset release >/dev/null || fail "configure of the release preset"
cmake --build "$build" --target gildmere gildmere-roll || fail "build of gildmere and gildmere-roll"
for program in "$build/ui/gildmere" "$build/cli/gildmere-roll"; do
    # Debian 12's own start files carry no control-flow marks, so no program
    # linked on it can have them; everything else is required.
    hardening-check --nocfprotection "$program" || fail "$program lacks Debian's hardening (above)"
done
passed
