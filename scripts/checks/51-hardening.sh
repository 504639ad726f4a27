#!/usr/bin/env bash
# Checks that the release build's programs carry Debian's hardening: PIE,
# the stack protector, fortified libc calls, read-only relocations and
# immediate binding, as dpkg-buildflags asks for them. (The package's
# programs are checked the same way by 50-packages.sh.)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/release
start=$SECONDS
fail() {
    echo "51-hardening: FAILED: $*" >&2
    exit 1
}
command -v hardening-check >/dev/null || fail "hardening-check is missing; run scripts/install-deps.sh --test"

cmake --preset release >/dev/null || fail "configure of the release preset"
cmake --build "$build" --target gildmere gildmere-roll || fail "build of gildmere and gildmere-roll"
for program in "$build/ui/gildmere" "$build/cli/gildmere-roll"; do
    # Debian 12's own start files carry no control-flow marks, so no program
    # linked on it can have them; everything else is required.
    hardening-check --nocfprotection "$program" || fail "$program lacks Debian's hardening (above)"
done
echo "51-hardening: passed in $((SECONDS - start)) s"
