#!/usr/bin/env bash
# Builds the Debian package, lints it with lintian at its most pedantic,
# checks both programs in it for Debian's hardening, installs it, runs both
# programs from it, checks what it installs for the desktop and the shells
# (the window's WM_CLASS against its desktop entry; each shell finding the
# completion of gildmere-roll), and removes it again with whatever apt
# brought in for it.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli xvfb-run \
    xwininfo xprop identify man python3 lintian hardening-check bash zsh fish
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

app_id=io.github.gildmere.Gildmere
component_id=io.github.gildmere.gildmere # AppStream's, in lower case
games=/usr/games # where Debian keeps games' programs, and the package puts both
build=build/pkg-deb
work=$(mktemp -d /tmp/gildmere-pkg-check.XXXXXX)
chmod 755 "$work" # apt's own user reads the .deb from here
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# Other work on the machine may hold apt's lock for a while.
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }
added=() # gildmere, once installed, and whatever apt brings in for it
cleanup() {
    status=$?
    left=()
    for package in "${added[@]}"; do
        is_installed "$package" && left+=("$package")
    done
    if [[ ${#left[@]} -gt 0 ]]; then
        apt_get remove "${left[@]}" >/dev/null || true
        for package in "${left[@]}"; do
            if is_installed "$package"; then
                echo "50-packages: could not remove $package; remove it with apt-get remove $package" >&2
                status=1
            fi
        done
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

if is_installed gildmere; then
    fail "a gildmere package is installed already; this check installs and removes its own, so remove that one first (apt-get remove gildmere)"
fi

echo "-- Release build ($build) and package"
cmake --preset release -B "$build" -DGILDMERE_BUILD_TESTS=OFF -DGILDMERE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
[[ -x "$build/ui/gildmere" && -x "$build/cli/gildmere-roll" ]] ||
    fail "the build made no gildmere and gildmere-roll; are the window and the command switched off?"
rm -f "$build"/gildmere_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$build"/gildmere_*_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one gildmere_<version>_<arch>.deb in $build, found: ${debs[*]}"
deb=$work/${debs[0]##*/}
cp "${debs[0]}" "$deb"
chmod 644 "$deb"
echo "   ${deb##*/}: $(du -k "$deb" | cut -f1) KiB"

echo "-- cmake --install into a staging directory"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
# The metainfo, and that it names a desktop entry that is there; not even a
# pedantic remark is let pass.
appstreamcli validate-tree --no-net --strict --pedantic "$stage" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
if grep -E '^[EWIP]: ' "$work/appstream.log"; then
    fail "appstreamcli --pedantic has the remarks above on the metainfo"
fi
# The store listing's screenshot: a released version's, and wide enough.
screenshot=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$stage/usr/share/metainfo/$component_id.metainfo.xml")
version=$(dpkg-deb -f "$deb" Version)
[[ "$screenshot" == */v$version/docs/* ]] || fail "the metainfo's screenshot is not pinned to v$version: $screenshot"
width=$(identify -format '%w' "docs/${screenshot##*/docs/}") || fail "no docs/${screenshot##*/docs/} for the metainfo's screenshot"
(( width >= 620 )) || fail "the metainfo's screenshot is $width pixels wide; AppStream asks for 620 at least"
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
    [[ "$got" == "${size}x$size" ]] || fail "the ${size}x$size icon is $got"
done
for page in man6/gildmere-roll.6.gz man6/gildmere.6.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$stage/usr/share/man/$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man warns about $page: $warnings"
done

echo "-- lintian"
# Every tag at every level counts, pedantic and experimental ones included.
if ! lintian --fail-on error,warning,info,pedantic,experimental -EvIL +pedantic "$deb" \
    >"$work/lintian.log" 2>&1 || grep -E '^[EWIPXCO]: ' "$work/lintian.log"; then
    grep -v '^running with root privileges' "$work/lintian.log" >&2 || true
    fail "lintian has the remarks above on ${deb##*/}"
fi
echo "   no tags"

echo "-- Package contents"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in section games"
[[ "$(dpkg-deb -f "$deb" Recommends)" == *fonts-wine* ]] ||
    fail "the package does not recommend fonts-wine, where the window's Tahoma comes from"
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || fail "the package names no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libqt6widgets6; do
    grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib (dpkg-shlibdeps not run?): $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(
    "$games/gildmere"
    "$games/gildmere-roll"
    "/usr/share/applications/$app_id.desktop"
    "/usr/share/metainfo/$component_id.metainfo.xml"
    /usr/share/man/man6/gildmere-roll.6.gz
    /usr/share/man/man6/gildmere.6.gz
    /usr/share/doc/gildmere/changelog.gz
    /usr/share/doc/gildmere/copyright
    /usr/share/bash-completion/completions/gildmere-roll
    /usr/share/zsh/vendor-completions/_gildmere-roll
    /usr/share/fish/vendor_completions.d/gildmere-roll.fish
)
for size in 16 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
unexpected=$(grep -v '/$' "$work/contents" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[[ -z "$unexpected" ]] || fail "the package holds files it should not: $unexpected"
dpkg-deb -x "$deb" "$work/root"
for exe in gildmere gildmere-roll; do
    file -b "$work/root$games/$exe" | grep -q ', stripped' || fail "$games/$exe is not stripped"
    # Debian 12's own start files carry no control-flow marks, so no program
    # linked on it can have them; everything else is required.
    hardening-check --nocfprotection "$work/root$games/$exe" >"$work/hardening.log" ||
        { cat "$work/hardening.log" >&2; fail "$games/$exe lacks Debian's hardening (above)"; }
done
echo "   both programs stripped and hardened"

echo "-- Install"
# Only what this install adds (new packages, not upgrades) is taken away again.
mapfile -t added < <(apt-get install -s --no-install-recommends "$deb" 2>/dev/null | sed -n 's/^Inst \([^ ]*\) (.*/\1/p')
[[ " ${added[*]} " == *" gildmere "* ]] || fail "apt-get would not install ${deb##*/}"
[[ ${#added[@]} -eq 1 ]] || echo "   apt brings in: ${added[*]}"
apt_get install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install of ${deb##*/} failed"; }

echo "-- $games/gildmere-roll --json A"
$games/gildmere-roll --json A >"$work/roll.json" || fail "gildmere-roll --json A exited with $?"
python3 - "$work/roll.json" <<'EOF' || fail "the first roll of type A is not the expected one"
import json, sys
gems = [  # stone, description, class, value in gold
    ("Rhodochrosite", "light pink", "ornamental", 50),
    ("Sardonyx", "red and white banded", "semi-precious", 100),
    ("Garnet", "deep red to violet crystal", "precious", 1000),
    ("Rhodochrosite", "light pink", "ornamental", 50),
    ("Garnet", "deep red to violet crystal", "precious", 250),
    ("Spinel", "red, red-brown, green or deep blue", "precious", 1000),
    ("Bloodstone", "dark grey, red flecked", "semi-precious", 35),
    ("Pearl", "pure white, rose or black", "fancy", 90),
    ("Jade", "light to dark green or white", "fancy", 50),
    ("Moss Agate", "pink, yellow-white, gray-green moss-like marked", "ornamental", 20),
]
art = [("Talisman", 900), ("Crown", 1000), ("Painting", 70)]
expected = {
    "type": "A", "copper": 1000, "silver": 0, "gold": 1000, "platinum": 0,
    "gem_count": 10, "art_count": 3, "magic_items": "No",
    "gems": [{"stone": s, "description": d, "class": c, "value": v,
              "line": f"\u00bb {s} which is a {d} {c} stone worth {v} gold."}
             for s, d, c, v in gems],
    "art_objects": [{"kind": k, "value": v, "line": f"\u00bb {k} worth {v} gold."}
                    for k, v in art],
    "coin_value": 1010, "gem_value": 2645, "art_value": 1970, "total_value": 5625,
    "seed": 0, "link": "https://gildmere.github.io/gildmere/#seed=0&presses=A",
    "hoard": 1, "has_magic_items": False, "coin_weight_lb": 200,
}
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
got = json.loads(lines[0]) if lines else None
if len(lines) != 1 or got != expected:
    print(f"expected one line: {json.dumps(expected, ensure_ascii=False)}\n"
          f"got {len(lines)} lines, the first: {lines[:1]}", file=sys.stderr)
    sys.exit(1)
EOF

echo "-- $games/gildmere --help and --version, with no display"
env -u DISPLAY -u WAYLAND_DISPLAY $games/gildmere --help >"$work/help.txt" ||
    fail "gildmere --help exited with $?"
grep -q '^Usage: gildmere ' "$work/help.txt" || fail "gildmere --help printed: $(head -3 "$work/help.txt")"
[[ "$(env -u DISPLAY -u WAYLAND_DISPLAY $games/gildmere --version)" == "gildmere $(dpkg-deb -f "$deb" Version)" ]] ||
    fail "gildmere --version does not name the package's version"

echo "-- $games/gildmere under xvfb-run"
# The window's WM_CLASS, by which docks match it to its launcher: its class
# is the desktop entry's StartupWMClass (and Wayland's app_id the desktop ID).
wm_class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$app_id.desktop")
[[ "$wm_class" == "$app_id" ]] || fail "the desktop entry's StartupWMClass is '$wm_class', not $app_id"
# Waits for the window (a slow start on a busy machine is no fault), keeps it
# up for 3 seconds, then ends it with SIGTERM; the timeout ends the whole
# group, X server included, should anything hang.
# shellcheck disable=SC2016 # the inner script expands its own variables
timeout -k 5 90 xvfb-run -a -n 50 -s "-screen 0 1024x768x24" sh -c '
    "$2/gildmere" 2>"$1/window.err" &
    pid=$!
    shown=no
    for tick in $(seq 60); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || break
        xwininfo -root -tree >"$1/windows"
        # The window titled Gildmere that has a class; Qt keeps a 1x1
        # helper window of the same name without one.
        window=$(sed -n "s/^ *\(0x[0-9a-f]*\) \"Gildmere\": (\".*/\1/p" "$1/windows" | head -n 1)
        if [ -n "$window" ]; then
            xprop -id "$window" WM_CLASS >"$1/wm_class"
            shown=yes
            break
        fi
    done
    [ "$shown" = yes ] && sleep 3
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "it ended by itself with exit status $?" >"$1/window.status"
        exit 3
    fi
    kill -TERM "$pid"
    wait "$pid"
    echo "exit status $?" >"$1/window.status"
    [ "$shown" = yes ] || { echo "it showed no window titled Gildmere within 30 seconds" >"$1/window.status"; exit 4; }
 ' sh "$work" "$games" 2>"$work/xvfb.err" ||
    fail "gildmere: $(cat "$work/window.status" 2>/dev/null) $(cat "$work/window.err" "$work/xvfb.err")"
# Ended by SIGTERM, or by its own handling of it; not by a crash.
grep -qE '^exit status (0|143)$' "$work/window.status" ||
    fail "gildmere ended badly on SIGTERM: $(cat "$work/window.status"); $(cat "$work/window.err")"
grep -qxF "WM_CLASS(STRING) = \"gildmere\", \"$wm_class\"" "$work/wm_class" ||
    fail "the window's WM_CLASS is not (gildmere, $wm_class): $(cat "$work/wm_class")"
echo "   $(cat "$work/wm_class")"

echo "-- Completion of gildmere-roll, as each shell finds it"
# The shells keep their settings and history in the check's own home.
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
# bash-completion loads it on first use from its completions directory.
got=$(bash -c 'source /usr/share/bash-completion/bash_completion
    __load_completion gildmere-roll && complete -p gildmere-roll') ||
    fail "bash-completion does not find a completion for gildmere-roll"
[[ "$got" == *" gildmere-roll" ]] || fail "bash completes gildmere-roll by: $got"
# zsh looks in its vendor directory unless told otherwise.
zsh -fc 'found=(${^fpath}/_gildmere-roll(N)); (( $#found ))' ||
    fail "zsh's function path ($(zsh -fc 'print $fpath')) holds no _gildmere-roll"
# fish loads a command's completion when the command is on the PATH.
got=$(PATH=$games:$PATH fish -c 'complete -C"gildmere-roll --s"' | cut -f1 | sort | tr '\n' ' ')
[[ "$got" == "--seed --split --stats " ]] || fail "fish completes 'gildmere-roll --s' with '$got'"
echo "   bash, zsh and fish"

echo "-- Installed desktop entry and metainfo"
desktop-file-validate "/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate rejects the installed desktop entry"
appstreamcli validate --no-net --strict --pedantic "/usr/share/metainfo/$component_id.metainfo.xml" ||
    fail "appstreamcli rejects the installed metainfo"

echo "-- Remove"
apt_get remove gildmere >/dev/null || fail "apt-get remove gildmere failed"
[[ ! -e $games/gildmere && ! -e /usr/share/applications/$app_id.desktop ]] ||
    fail "files are left behind after apt-get remove"

passed
