#!/usr/bin/env bash
# The window (build/release/ui/gildmere) where its frame is not the usual one:
#   - on a 640 x 480 virtual X screen at QT_SCALE_FACTOR=3, with no window
#     manager, the window is larger than the screen: its top-left corner
#     must be on the screen (a frame's title bar would be reached);
#   - under xfwm4, which offers a roll-up (shade) on every frame: a roll-up
#     asked for with wmctrl must be undone, the window shown at 520 x 366;
#   - on Wayland, under weston's headless backend (which offers no
#     server-side decorations): the screenshot must show the window in its
#     own frame, a title bar with no caption buttons, 522 x 388 pixels.
# Leaves the pictures in build/release/window-small-screen.png,
# window-xfwm4.png and window-wayland.png.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
program=build/release/ui/gildmere
out=build/release

# Waits for the window titled Gildmere on the X display; prints its id.
find_window() {
    local window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Gildmere$' 2>/dev/null | head -1 || true)
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    [[ -n "$window" ]] || fail "the window never appeared ($1)"
    echo "$window"
}

# Waits until the window manager has framed `window`.
wait_framed() {
    for _ in $(seq 50); do
        xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && return 0
        sleep 0.1
    done
}

case "${1:-}" in
--small-screen)
    # No window manager, which might pull the window back on the screen:
    # where the window puts itself is what is measured.
    window_pid=
    trap 'kill $window_pid 2>/dev/null || true' EXIT
    QT_SCALE_FACTOR=3 "$program" >/dev/null 2>&1 &
    window_pid=$!
    window=$(find_window "640 x 480 at scale 3")
    read -r x y < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    import -window root "$out/window-small-screen.png"
    echo "$check_name: at scale 3 on 640 x 480 the window's top-left corner is at $x, $y"
    ((x >= 0 && x < 640 && y >= 0 && y < 480)) ||
        fail "the window's top-left corner ($x, $y) is off the 640 x 480 screen"
    exit 0
    ;;
--xfwm4)
    runtime=$(mktemp -d /tmp/gildmere-xfwm4.XXXXXX)
    export XDG_RUNTIME_DIR=$runtime HOME=$runtime
    # xfwm4 reads its settings from xfconfd, which a session bus starts: a
    # bus of this check's own, so that xfconfd (its child) ends with it.
    # No accessibility bus either, which would outlive the check.
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    bus_pid=${bus##*$'\n'}
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*} NO_AT_BRIDGE=1
    xfwm4 --compositor=off >"$runtime/xfwm4.log" 2>&1 &
    wm_pid=$!
    window_pid=
    # The bus's children first, so that the bus is still there to reap them.
    trap 'kill $window_pid $wm_pid 2>/dev/null || true; pkill -P "$bus_pid" || true
          sleep 0.2; kill "$bus_pid" 2>/dev/null || true
          # A child still ending may write into it once more: try again.
          rm -rf "$runtime" 2>/dev/null || { sleep 0.5; rm -rf "$runtime" || true; }' EXIT
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
        fail "xfwm4 did not start: $(cat "$runtime/xfwm4.log")"
    "$program" >/dev/null 2>&1 &
    window_pid=$!
    window=$(find_window xfwm4)
    wait_framed "$window"
    wmctrl -i -r "$window" -b add,shaded
    state=
    for _ in $(seq 10); do
        sleep 0.2
        state=$(xprop -id "$window" _NET_WM_STATE)
    done
    import -window root "$out/window-xfwm4.png"
    echo "$check_name: xfwm4, after a roll-up: $state"
    [[ "$state" == *_NET_WM_STATE_SHADED* ]] && fail "xfwm4 left the window rolled up"
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not shown"
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [[ $size == 520x366 ]] || fail "after a roll-up the client area is $size"
    exit 0
    ;;
esac

need xvfb-run xfwm4 dbus-daemon wmctrl xprop xdotool xwininfo import convert \
    weston weston-screenshooter
if [[ ! -x $program ]]; then
    cmake --preset release >/dev/null || fail "configure of build/release"
    cmake --build build/release -j2 --target gildmere || fail "build of the window"
fi

xvfb-run -a -n 56 -s "-screen 0 640x480x24" bash "$0" --small-screen
xvfb-run -a -n 156 -s "-screen 0 1024x768x24" bash "$0" --xfwm4

# ---- Wayland: weston's headless backend, drawn by pixman so that its
# screenshooter (allowed by --debug) has pixels to read ----
runtime=$(mktemp -d /tmp/gildmere-weston.XXXXXX)
weston_pid=
window_pid=
trap 'kill $window_pid $weston_pid 2>/dev/null || true; rm -rf "$runtime"' EXIT
background=204060
cat >"$runtime/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff$background
panel-position=none
animation=none
startup-animation=none
locking=false
EOF
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=gildmere-check
weston --config="$runtime/weston.ini" --backend=headless-backend.so --use-pixman --debug \
    --socket="$WAYLAND_DISPLAY" --width=800 --height=600 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S "$runtime/$WAYLAND_DISPLAY" ]] && break
    sleep 0.1
done
[[ -S "$runtime/$WAYLAND_DISPLAY" ]] || fail "weston did not start: $(cat "$runtime/weston.log")"
env -u DISPLAY QT_QPA_PLATFORM=wayland "$program" >"$runtime/window.log" 2>&1 &
window_pid=$!

# The window is drawn when something other than the background shows.
shot=
for _ in $(seq 50); do
    sleep 0.2
    rm -f "$runtime"/wayland-screenshot*.png
    (cd "$runtime" && weston-screenshooter >/dev/null 2>&1) || true
    shot=$(find "$runtime" -maxdepth 1 -name "wayland-screenshot*.png" | head -1)
    [[ -n "$shot" ]] || continue
    colours=$(convert "$shot" -format '%k' info:)
    ((colours > 1)) && break
done
[[ -n "$shot" ]] || fail "weston-screenshooter took no picture: $(cat "$runtime/weston.log")"
cp "$shot" "$out/window-wayland.png"
kill -0 "$window_pid" 2>/dev/null || fail "the window ended on Wayland: $(cat "$runtime/window.log")"

# Everything that is not background is the window with its frame.
read -r width height left top < <(convert "$shot" -bordercolor "#$background" -border 1 -trim \
    -format '%w %h %X %Y\n' info: | tr -d '+')
left=$((left - 1))
top=$((top - 1))
echo "$check_name: on Wayland the window with its frame is $width x $height at $left, $top"
[[ "${width}x$height" == 522x388 ]] ||
    fail "the framed window is ${width}x$height, not 522x388 (the 520 x 366 window, a 20-pixel title bar and a 1-pixel edge)"
# The title bar: the title at its left, nothing but its colour on the right,
# where caption buttons would be.
right_part=$(convert "$shot" -crop "300x20+$((left + 221))+$((top + 1))" -format '%k' info:)
left_part=$(convert "$shot" -crop "100x20+$((left + 1))+$((top + 1))" -format '%k' info:)
((right_part == 1)) || fail "the right of the title bar shows $right_part colours: caption buttons?"
((left_part > 2)) || fail "the title bar shows no title"
passed
