#!/usr/bin/env bash
# Starts the window (build/release/ui/gildmere) under openbox on a virtual X
# server and reads what its frame offers through xprop:
#   - _MOTIF_WM_HINTS must ask for a border and a title bar and nothing else
#     (no menu, minimise or maximise box, no resize handles) and allow only
#     moving (no resizing, minimising, maximising or closing);
#   - openbox's _NET_WM_ALLOWED_ACTIONS must not offer resizing or
#     maximising; and a resize or minimise asked for all the same must leave
#     the window shown at 520 x 366.
# Then presses Close and expects exit status 0. Leaves a screenshot of the
# screen in build/release/window-frame.png.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

if [[ "${1:-}" != --inner ]]; then
    need xvfb-run openbox xprop xdotool xwininfo import
    if [[ ! -x build/release/ui/gildmere ]]; then
        cmake --preset release >/dev/null || fail "configure of build/release"
        cmake --build build/release -j2 --target gildmere || fail "build of the window"
    fi
    xvfb-run -a -n 55 -s "-screen 0 1024x768x24" bash "$0" --inner
    passed
    exit 0
fi

# ---- on the virtual display ----
openbox_pid=
window_pid=
cleanup() {
    if [[ -n "$window_pid" ]]; then kill "$window_pid" 2>/dev/null || true; fi
    if [[ -n "$openbox_pid" ]]; then kill "$openbox_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

runtime=$(mktemp -d /tmp/gildmere-frame.XXXXXX)
trap 'cleanup; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

build/release/ui/gildmere >"$runtime/out" 2>&1 &
window_pid=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Gildmere$' 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || fail "the window never appeared"
# Openbox writes the allowed actions once it has framed the window.
for _ in $(seq 50); do
    xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '=' && break
    sleep 0.1
done

# "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0"
read -r flags functions decorations < <(xprop -id "$window" _MOTIF_WM_HINTS |
    sed -n 's/.*= *\([^,]*\), *\([^,]*\), *\([^,]*\).*/\1 \2 \3/p')
[[ -n "${decorations:-}" ]] || fail "the window has no _MOTIF_WM_HINTS"
echo "$check_name: _MOTIF_WM_HINTS flags $flags, functions $functions, decorations $decorations"
((flags & 0x1)) || fail "_MOTIF_WM_HINTS leave the frame's functions to the window manager"
((flags & 0x2)) || fail "_MOTIF_WM_HINTS leave the decorations to the window manager"
for bit in "0x1 all" "0x2 resize" "0x8 minimise" "0x10 maximise" "0x20 close"; do
    read -r value what <<<"$bit"
    ((functions & value)) && fail "_MOTIF_WM_HINTS allow $what"
done
for bit in "0x1 all decorations" "0x4 resize handles" "0x10 a system menu" \
    "0x20 a minimise box" "0x40 a maximise box"; do
    read -r value what <<<"$bit"
    ((decorations & value)) && fail "_MOTIF_WM_HINTS ask for $what"
done
((functions & 0x4)) || fail "_MOTIF_WM_HINTS do not allow moving"
((decorations & 0x8)) || fail "_MOTIF_WM_HINTS ask for no title bar"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
echo "$check_name: ${actions#*= }"
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
    [[ "$actions" == *"_NET_WM_ACTION_${action},"* || "$actions" == *"_NET_WM_ACTION_${action}" ]] &&
        fail "the window manager offers $action"
done
# Openbox keeps its minimise and close boxes whatever the hints ask (it reads
# only the resize and move functions); the window itself refuses minimising.
for action in MINIMIZE CLOSE; do
    [[ "$actions" == *"_NET_WM_ACTION_${action}"* ]] &&
        echo "$check_name: note: openbox offers $action, as it does to every window with a title bar"
done

import -window root build/release/window-frame.png

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
[[ $(size) == 520x366 ]] || fail "the client area is $(size), not 520x366"
xdotool windowsize "$window" 700 500
sleep 0.5
[[ $(size) == 520x366 ]] || fail "a resize made the client area $(size)"
xdotool windowminimize "$window"
shown=
for _ in $(seq 30); do
    sleep 0.1
    viewable && shown=yes && break
done
[[ -n "$shown" ]] || fail "the window stayed minimised"
[[ $(size) == 520x366 ]] || fail "after minimising the client area is $(size)"

# Close, at the centre of the button (440, 338, 75 x 25 in the client area).
xdotool mousemove --window "$window" 477 350 click 1
status=0
for _ in $(seq 50); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$window_pid" 2>/dev/null && fail "Close did not end the program"
wait "$window_pid" || status=$?
window_pid=
[[ $status -eq 0 ]] || fail "the program ended with status $status after Close: $(cat "$runtime/out")"
