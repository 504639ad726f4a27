#!/usr/bin/env bash
# Starts the window (build/release/ui/gildmere) on a virtual X server with
# the accessibility bus of a desktop session (at-spi2-core on its own D-Bus
# session bus) and reads it as a screen reader does, with pyatspi
# (tests/process/screen_reader.py): Alt+R pressed in the art list rolls, a
# notification brings the roll's summary, every field is read as its
# caption and value against gildmere-roll --json A, and the focus and the
# list's text stay as they were.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

# Debian's Python, for which python3-pyatspi is installed.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

if [[ "${1:-}" != --inner ]]; then
    need xvfb-run dbus-run-session xdotool
    [[ -x $launcher ]] || fail "$launcher is missing; run scripts/install-deps.sh --test"
    "$python" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing; run scripts/install-deps.sh --test"
    if [[ ! -x build/release/ui/gildmere || ! -x build/release/cli/gildmere-roll ]]; then
        cmake --preset release >/dev/null || fail "configure of build/release"
        cmake --build build/release -j2 --target gildmere gildmere-roll || fail "build of the window"
    fi
    xvfb-run -a -n 57 -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" --inner
    passed
    exit 0
fi

# ---- on the virtual display, in its own D-Bus session ----
runtime=$(mktemp -d /tmp/gildmere-reader.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
# Qt speaks AT-SPI whether or not a screen reader has said it is there.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$launcher" --launch-immediately >"$runtime/bus.log" 2>&1 &
pids+=($!)
build/release/cli/gildmere-roll --json A >"$runtime/A.json"
build/release/ui/gildmere >"$runtime/window.log" 2>&1 &
pids+=($!)
timeout 60 "$python" tests/process/screen_reader.py "$runtime/A.json" ||
    fail "the window as a screen reader reads it (window: $(tail -3 "$runtime/window.log"))"
