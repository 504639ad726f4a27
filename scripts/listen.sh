#!/usr/bin/env bash
# Hears a roll as a blind game master does: Orca, speaking through
# speech-dispatcher and espeak-ng into ALSA's null device, on a virtual X
# server with its own accessibility bus. On the window (build/release) or the
# page (build/web/site in Chromium) it presses Down in the types, so type B
# is chosen, then Alt+R, and prints what Orca sent to the voice, one
# utterance a line, the roll's summary last.
#
# usage: scripts/listen.sh window|page
#
# Not a check: Orca refuses to start beside another Orca of the same user,
# and it takes the better part of a minute. The page needs tests/web's
# npm packages (cd tests/web && npm ci), which tell it ready and show, after
# the press, how many hoards the log holds and where the focus is.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

launcher=/usr/libexec/at-spi-bus-launcher

if [[ "${1:-}" != --inner ]]; then
    what=${1:-}
    [[ $what == window || $what == page ]] || fail "usage: scripts/listen.sh window|page"
    for tool in orca speech-dispatcher espeak-ng; do
        command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh --listen"
    done
    need xvfb-run dbus-run-session xdotool
    [[ -x $launcher ]] || fail "$launcher is missing; install at-spi2-core"
    [[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]] || fail "speech-dispatcher's espeak-ng module is missing"
    if pgrep -u "$(id -u)" -x orca >/dev/null; then
        fail "another Orca of this user runs, and Orca starts only alone"
    fi
    if [[ $what == window ]]; then
        [[ -x build/release/ui/gildmere ]] || fail "build the window first: cmake --build --preset release --target gildmere"
    else
        need chromium node
        [[ -f build/web/site/index.html ]] || fail "build the page first: cmake --build --preset web"
        [[ -d tests/web/node_modules/playwright-core ]] || fail "run npm ci in tests/web first"
    fi
    xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" --inner "$what"
    exit 0
fi

# ---- on the virtual display, in its own D-Bus session ----
what=$2
runtime=$(mktemp -d /tmp/gildmere-listen.XXXXXX)
pids=()
cleanup() {
    local pid
    # Orca first: it waits on the bus as it leaves.
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 1
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime HOME=$runtime/home
# A desktop tells Qt that a screen reader is there through its settings,
# which this bare session lacks.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME/.config/speech-dispatcher" "$runtime/speech"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
# What the voice was given is in speech-dispatcher's log, written as it
# goes; Orca's own debug file is written in blocks and lost when it is ended.
cat >"$HOME/.config/speech-dispatcher/speechd.conf" <<EOF
LogLevel 5
LogDir "$runtime/speech"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
log=$runtime/speech/speech-dispatcher.log

# The utterances so far, marks taken out.
spoken() {
    grep -o 'Command sent to output module: |<speak>.*</speak>' "$log" 2>/dev/null |
        sed 's/^[^|]*|//; s/<[^>]*>//g' || true
}
# Waits up to $2 seconds for Orca to have said something matching $1.
await() {
    local i
    for ((i = 0; i < $2 * 5; i++)); do
        spoken | grep -q -- "$1" && return 0
        sleep 0.2
    done
    fail "Orca said nothing like '$1' in $2 s; it said: $(spoken | tr '\n' '|')"
}

"$launcher" --launch-immediately >"$runtime/bus.log" 2>&1 &
pids+=($!)
orca -u "$runtime/orca" >"$runtime/orca.log" 2>&1 &
orca=$!
# It is ended hard below; that is no news.
disown "$orca"
pids=("$orca" "${pids[@]}")
await 'Screen reader on' 30

if [[ $what == window ]]; then
    build/release/ui/gildmere >"$runtime/window.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do xdotool search --onlyvisible --name '^Gildmere$' >/dev/null && break; sleep 0.2; done
else
    python3 -u -m http.server --bind 127.0.0.1 0 --directory build/web/site >"$runtime/http.log" 2>&1 &
    pids+=($!)
    port=
    for _ in $(seq 50); do
        port=$(grep -o 'port [0-9]*' "$runtime/http.log" | head -1 | cut -d' ' -f2) || true
        [[ -n $port ]] && break
        sleep 0.2
    done
    [[ -n $port ]] || fail "the page's server did not start"
    chromium --no-sandbox --disable-gpu --disable-dev-shm-usage --force-renderer-accessibility --no-first-run \
        --user-data-dir="$runtime/chromium" --remote-debugging-port=0 --window-size=1000,740 \
        "http://127.0.0.1:$port/" >"$runtime/chromium.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [[ -s $runtime/chromium/DevToolsActivePort ]] && break; sleep 0.2; done
    # The page as the browser has it: ready once Roll Treasure is enabled.
    cat >"$runtime/state.mjs" <<'EOF'
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
const { chromium } = createRequire(`${process.cwd()}/tests/web/package.json`)('playwright-core');
const port = readFileSync(`${process.argv[2]}/DevToolsActivePort`, 'utf8').split('\n')[0];
const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
const page = browser.contexts()[0].pages()[0];
await page.locator('#RollButton:enabled').waitFor({ timeout: 60000 });
const focus = await page.evaluate(() => {
  const at = document.activeElement;
  return `${at.tagName.toLowerCase()} ${at.name || at.id} ${at.value ?? ''}`.trim();
});
const logged = await page.locator('#LogList > li').count();
console.log(`hoards in the log: ${logged}, focus on ${focus}`);
process.exit(0);
EOF
    node "$runtime/state.mjs" "$runtime/chromium" >/dev/null || fail "the page did not get ready"
    sleep 2
fi

if [[ $what == window ]]; then
    window=$(xdotool search --onlyvisible --name '^Gildmere$' | tail -1)
else
    window=$(xdotool search --onlyvisible --class chromium | tail -1)
fi
# No window manager here: the focus is given by hand, once the window is
# on the accessibility bus.
sleep 2
xdotool windowfocus "$window"
# The window says its focus at once; the page's is said once it moves.
if [[ $what == window ]]; then await 'selected radio button' 30; else sleep 1; fi
xdotool key Down
await '^B\.$' 15
sleep 1
xdotool key alt+r
await 'Rolled type B' 20
# Let the voice finish before the reader is ended.
sleep 3
spoken
if [[ $what == page ]]; then node "$runtime/state.mjs" "$runtime/chromium"; fi
