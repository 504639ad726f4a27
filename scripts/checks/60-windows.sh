#!/usr/bin/env bash
# Cross-builds both programs and their packages for 64-bit Windows
# (cmake --workflow --preset windows) and tries them under Wine:
#   - gildmere-roll.exe prints byte for byte what the Linux build prints;
#   - gildmere.exe on a virtual display, driven by pointer and keys and read
#     back through the Windows API (win/tests/gildmere_probe.cpp): its frame,
#     a roll of "A" and one of "Z" against the Linux gildmere-roll's hoards,
#     the roll button's looks, the focus order, a typed list, Close; with
#     --seed, its title and its hoards, and a bad value's box without the
#     window;
#   - what a screen reader reads and hears, from a process of its own as a
#     screen reader is: each caption, field and list after a roll, and one
#     announcement per press (a click, Alt+R, a failed roll) that reads what
#     tests/support/roll_announcements.tsv says;
#   - every caption's text extent against its control at 96, 120, 144 and
#     192 dpi, with Tahoma and with the face Wine puts in its place;
#   - a build of the window with a broken table: the error's message box,
#     and the window after it;
#   - the installer, silently: for the user alone (only the user's folders
#     and keys), again elsewhere (it replaces the copy before), for everyone
#     beside it; each uninstaller takes only its own; the zip holds what it
#     should.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/../lib/common.sh"

need x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver makensis \
    Xvfb xdotool import convert python3 unzip

host=build/pkg-host
win=build/windows
only_engine_and_command=(-DGILDMERE_BUILD_UI=OFF -DGILDMERE_BUILD_TESTS=OFF -DGILDMERE_BUILD_BENCH=OFF)

echo "-- Linux build of gildmere-roll ($host)"
cmake --preset release -B "$host" "${only_engine_and_command[@]}" >/dev/null
cmake --build "$host" --target gildmere-roll

echo "-- Windows build: cmake --workflow --preset windows ($win)"
cmake --workflow --preset windows >"$win.log" 2>&1 || { tail -40 "$win.log" >&2; fail "the windows workflow failed"; }

linux_roll=$host/cli/gildmere-roll
win_roll=$win/cli/gildmere-roll.exe
window=$win/win/gildmere.exe
broken=$win/win/gildmere-broken-table.exe
probe_exe=$win/win/gildmere-probe.exe
version=$(sed -n "s/^CMAKE_PROJECT_VERSION:STATIC=//p" "$win/CMakeCache.txt")
installer=$win/gildmere-$version-win64-setup.exe
zip=$win/gildmere-$version-win64.zip

file -b "$win_roll" | grep -q '^PE32+ executable (console) x86-64' ||
    fail "$win_roll is not a 64-bit Windows console program: $(file -b "$win_roll")"
file -b "$window" | grep -q '^PE32+ executable (GUI) x86-64' ||
    fail "$window is not a 64-bit Windows GUI program: $(file -b "$window")"
# Only DLLs that every Windows has: the C++ runtime is linked in.
for exe in "$win_roll" "$window"; do
    foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' |
        grep -viE '^(kernel32|msvcrt|user32|gdi32|comctl32|advapi32|shell32|ole32|oleaut32|ws2_32|bcrypt)\.dll$' || true)
    [[ -z "$foreign" ]] || fail "$exe needs DLLs that are not part of Windows: $foreign"
done
[[ -s "$installer" ]] || fail "no installer $installer"
expected_zip="gildmere-$version-win64/
gildmere-$version-win64/LICENSE.txt
gildmere-$version-win64/gildmere-roll.exe
gildmere-$version-win64/gildmere.exe"
[[ "$(unzip -Z1 "$zip" | sort)" == "$expected_zip" ]] ||
    fail "the zip holds $(unzip -Z1 "$zip" | tr '\n' ' '), not the two programs and the licence"

# A prefix of our own, thrown away afterwards; Mono and Gecko are never asked for.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINEPREFIX=$(mktemp -d /tmp/gildmere-wine.XXXXXX)
work=$(mktemp -d /tmp/gildmere-win-check.XXXXXX)
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY
# One virtual display for the whole run: Wine ties its desktop to the
# display its first program met.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

echo "-- Wine prefix"
prefix_started=$SECONDS
timeout 180 wine wineboot --init >"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log" >&2; fail "Wine could not set up a prefix within 3 minutes"; }
timeout 60 wineserver -w || true
# Wine draws the window's frame itself. Tahoma comes later: the window is
# tried without it first.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
echo "   set up in $((SECONDS - prefix_started)) s"

# Each case: the arguments, then what both builds must print and exit with.
cases=(
    "--json A"
    "A"
    "--count 3 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "--json --seed 4294967295 --count 2 HQZ"
    "--trace --seed 7 H"
    "--stats --count 20000 A"
    "--stats --count 1000 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "--version"
    "a"
    "--count 0 A"
)
for args in "${cases[@]}"; do
    read -r -a argv <<<"$args"
    set +e
    "$linux_roll" "${argv[@]}" >"$work/linux.out" 2>"$work/linux.err"
    linux_status=$?
    timeout 60 wine "$win_roll" "${argv[@]}" >"$work/win.raw" 2>"$work/win.rawerr"
    win_status=$?
    set -e
    tr -d '\r' <"$work/win.raw" >"$work/win.out"
    tr -d '\r' <"$work/win.rawerr" >"$work/win.err"
    # The program's name in its own messages is the same on both.
    [[ $win_status -eq $linux_status ]] ||
        fail "gildmere-roll $args: exit status $win_status under Wine, $linux_status on Linux$(
            printf '\n'; head -c 2000 "$work/win.err")"
    cmp -s "$work/linux.out" "$work/win.out" || {
        diff -u --label linux --label windows "$work/linux.out" "$work/win.out" | head -40 >&2
        fail "gildmere-roll $args prints otherwise under Wine"
    }
    cmp -s "$work/linux.err" "$work/win.err" || {
        diff -u --label linux --label windows "$work/linux.err" "$work/win.err" | head -20 >&2
        fail "gildmere-roll $args reports otherwise under Wine"
    }
    [[ -s "$work/linux.out" || -s "$work/linux.err" ]] || fail "gildmere-roll $args printed nothing"
    echo "   same: gildmere-roll $args (exit $linux_status, $(wc -l <"$work/linux.out") lines)"
done

echo "-- The window on a virtual display"
probe() { wine "$probe_exe" "$@"; }
# Starts a Windows program in the background; its exit status lands in a file.
start() {
    local name=$1
    shift
    rm -f "$work/$name.status"
    (
        set +e
        timeout 120 wine "$@" >"$work/$name.log" 2>&1
        echo $? >"$work/$name.status"
    ) &
    probe wait 30 || {
        tail -20 "$work/$name.log" >&2
        fail "$name: no Gildmere window within 30 s (exit status $(cat "$work/$name.status" 2>/dev/null))"
    }
}
# Waits for a program started by start() to end; checks its exit status.
ended_with() {
    local name=$1 expected=$2
    for _ in $(seq 100); do [[ -s "$work/$name.status" ]] && break; sleep 0.1; done
    [[ -s "$work/$name.status" ]] || fail "$name did not end"
    [[ "$(cat "$work/$name.status")" == "$expected" ]] ||
        fail "$name ended with status $(cat "$work/$name.status"), not $expected"
}
click() {
    local x y
    read -r x y < <(probe where "$1")
    xdotool mousemove --sync "$x" "$y" click 1
}
# What the window shows for hoard INDEX of a gildmere-roll --json run;
# "empty-lists" for a roll that failed after emptying the lists.
expected_window() {
    python3 - "$@" <<'EOF'
import json, sys
hoard = [json.loads(line) for line in open(sys.argv[1])][int(sys.argv[2])]
lists = len(sys.argv) < 4
count = lambda value: str(value) if value else " "
print("field CopperLabel=" + count(hoard["copper"]))
print("field SilverLabel=" + count(hoard["silver"]))
print("field ElectrumLabel=")
print("field GoldLabel=" + count(hoard["gold"]))
print("field PlatinumLabel=" + count(hoard["platinum"]))
print("field GemLabel=" + count(hoard["gem_count"]))
print("field ArtLabel=" + count(hoard["art_count"]))
print("field MagicItemLabel=" + hoard["magic_items"])
for gem in hoard["gems"] if lists else []:
    print("line GemsListMemo=" + gem["line"])
for art in hoard["art_objects"] if lists else []:
    print("line ArtListMemo=" + art["line"])
EOF
}
# The window must come to show EXPECTED (a file) within a few seconds.
shows() {
    local what=$1 expected=$2
    for _ in $(seq 20); do
        probe read >"$work/shown"
        cmp -s "$expected" "$work/shown" && return 0
        sleep 0.25
    done
    diff -u --label expected --label window "$expected" "$work/shown" | head -30 >&2
    fail "the window does not show $what"
}
# What a screen reader is told after PRESSES, from the table that every
# front end's check reads.
told_after() {
    local said
    said=$(awk -F'\t' -v presses="$1" '$1 == presses { print $2 }' tests/support/roll_announcements.tsv)
    [[ -n "$said" ]] || fail "tests/support/roll_announcements.tsv has no line for $1"
    printf '%s\n' "$said"
}
# Records the window's accessibility events into $work/NAME.events, from a
# process of its own, as a screen reader listens.
listen() {
    local name=$1
    rm -f "$work/$name.events"
    (timeout 150 wine "$probe_exe" listen 120 >"$work/$name.events" 2>&1 || true) &
    for _ in $(seq 50); do
        grep -q '^listening' "$work/$name.events" 2>/dev/null && return 0
        sleep 0.2
    done
    fail "$name: the probe could not listen to the window's events: $(cat "$work/$name.events")"
}
announcements() { grep '^live-region ' "$work/$1.events" || true; }
# The press WHAT, made after BEFORE announcements, raised one more, whose
# object reads what a screen reader is told after PRESSES.
heard_once() {
    local name=$1 before=$2 presses=$3 what=$4 expected after
    expected="live-region Announcer $(told_after "$presses")"
    for _ in $(seq 20); do
        [[ $(announcements "$name" | wc -l) -gt $before ]] && break
        sleep 0.25
    done
    sleep 0.5 # a second one would follow at once
    after=$(announcements "$name" | tail -n +"$((before + 1))")
    [[ "$after" == "$expected" ]] || fail "$what raised not one announcement reading
  ${expected#live-region Announcer }
but:
${after:-  (none)}"
}
pixel() { convert "$1" -crop "1x1+$2+$3" -format '%[hex:p{0,0}]' info:; }
gold_pixels() {
    convert "$1" -crop "$2" +repage -fx '(r>0.85 && g>0.7 && g<0.9 && b<0.4) ? 1 : 0' \
        -format '%[fx:round(mean*w*h)]' info:
}

# Every caption as written here, not as the layout table says, so that a
# misspelt one there shows.
captions_as_written() {
    local pair control caption
    for pair in 'Label1=Copper' 'Label2=Silver' 'Label3=Electrum' 'Label4=Gold' \
        'Label5=Platinum' 'Label6=Gems' 'Label7=Art Objects' 'Label8=MagicItems' \
        'RotateLabel1=Money' 'RotateLabel2=Gems' 'RotateLabel3=Art Objects' \
        'TreasureTypeRadioGroup=Treasure Types' 'RollButton=Roll Treasure' 'CloseButton=&Close'; do
        control=${pair%%=*}
        caption=${pair#*=}
        grep -Fq " $control \"$caption\":" "$work/captions" ||
            fail "$control does not show \"$caption\": $(grep " $control " "$work/captions")"
    done
}

# Every caption inside its control, measured by its text's extent in its
# font, at four densities; Wine takes the density from LogPixels.
captions_fit() {
    local face=$1 dpi
    for dpi in 96 120 144 192; do
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
        start "captions-$dpi" "$window"
        probe captions | tr -d '\r' >"$work/captions"
        grep -qx "dpi $dpi" "$work/captions" || fail "the window is not at $dpi dpi: $(head -1 "$work/captions")"
        [[ $dpi == 96 ]] && captions_as_written
        if grep '^cut' "$work/captions" >&2; then
            fail "captions cut at $dpi dpi with $face"
        fi
        [[ $dpi == 144 && $face == Tahoma ]] && import -window root "$win/window-144dpi.png"
        probe close
        ended_with "captions-$dpi" 0
    done
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null
    echo "   every caption fits its control at 96, 120, 144 and 192 dpi with $face"
}
captions_fit "the face Wine puts for Tahoma"
# Tahoma, as every Windows has it: Debian's Wine ships a free one but does
# not load it from its own folder.
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/" ||
    fail "Tahoma is missing: install fonts-wine"
captions_fit Tahoma

"$linux_roll" --json AZ >"$work/AZ.json"

# Wine writes the window's debug output to its log.
WINEDEBUG=-all,warn+seh start window "$window"
probe frame >"$work/frame"
cat >"$work/frame.expected" <<'EOF'
title Gildmere
client 520x366
caption yes
dialog frame yes
sizing border no
system menu no
minimise box no
maximise box no
centred yes
EOF
diff -u --label expected --label window "$work/frame.expected" "$work/frame" >&2 ||
    fail "the window's frame is not a fixed 520 x 366 dialog frame without caption buttons, centred"
probe resources "$(winepath -w "$window")" >"$work/resources"
diff -u --label expected --label gildmere.exe - "$work/resources" >&2 <<EOF ||
icon sizes 16 20 24 32 40 48 64 128 256
manifest common controls 6 yes
manifest per-monitor v2 yes
manifest execution level asInvoker
version $version
EOF
    fail "gildmere.exe lacks its icon sizes, its manifest or its version"
printf '%s\n' "field CopperLabel=" "field SilverLabel=" "field ElectrumLabel=" "field GoldLabel=" \
    "field PlatinumLabel=" "field GemLabel=" "field ArtLabel=" "field MagicItemLabel=" >"$work/empty"
shows "empty fields and lists at start" "$work/empty"
[[ "$(probe checked)" == A ]] || fail "\"A\" is not the one type selected at start: $(probe checked)"
[[ "$(probe focus)" == type:A ]] || fail "the focus starts on $(probe focus), not on \"A\""
echo "   frame, resources and start-up state as they should be"
listen window

# The roll button: flat and grey at rest, coloured and raised under the
# pointer, sunken while pressed. Read from the screen.
read -r bx by bw bh < <(probe rect RollButton)
read -r px py < <(probe where Label1)
xdotool mousemove --sync "$px" "$py"
sleep 0.3
import -window root "$work/rest.png"
xdotool mousemove --sync "$((bx + bw / 2))" "$((by + bh / 2))"
sleep 0.3
import -window root "$work/hover.png"
xdotool mousedown 1
sleep 0.3
import -window root "$work/pressed.png"
xdotool mouseup 1
face=$(pixel "$work/rest.png" $((bx + 3)) $((by + 3)))
rest_edge=$(pixel "$work/rest.png" "$bx" $((by + bh / 2)))
hover_edge=$(pixel "$work/hover.png" "$bx" $((by + bh / 2)))
pressed_edge=$(pixel "$work/pressed.png" "$bx" $((by + bh / 2)))
area="${bw}x${bh}+${bx}+${by}"
[[ $rest_edge == "$face" && $(gold_pixels "$work/rest.png" "$area") -eq 0 ]] ||
    fail "at rest the roll button shows an edge or a gold coin"
[[ $hover_edge != "$face" && $(gold_pixels "$work/hover.png" "$area") -gt 10 ]] ||
    fail "under the pointer the roll button shows no raised edge or no gold coin"
[[ $pressed_edge != "$face" && $pressed_edge != "$hover_edge" ]] ||
    fail "pressed, the roll button's edge is not sunken"
echo "   roll button: flat and grey, raised and gold under the pointer, sunken when pressed"

# That press was a click: the first roll of "A".
expected_window "$work/AZ.json" 0 >"$work/A.expected"
shows "the first roll of A" "$work/A.expected"
[[ "$(probe focus)" == type:A ]] || fail "the roll button took the focus: $(probe focus)"
heard_once window 0 A "a click on Roll Treasure"
echo "   a click on Roll Treasure shows the first hoard of A, as gildmere-roll --json A, and is heard"

for expected_focus in ArtListMemo GemsListMemo CloseButton type:A; do
    xdotool key Tab
    sleep 0.2
    [[ "$(probe focus)" == "$expected_focus" ]] ||
        fail "Tab moves the focus to $(probe focus), not to $expected_focus"
done
xdotool key shift+Tab
sleep 0.2
[[ "$(probe focus)" == CloseButton ]] || fail "Shift+Tab from the group goes to $(probe focus)"
echo "   Tab: types, art list, gem list, Close, and back"

# The lists can be typed into; the next roll empties them.
click ArtListMemo
xdotool key ctrl+End
xdotool type --delay 20 " noted"
sleep 0.3
probe read | grep -qx 'line ArtListMemo=» Painting worth 70 gold. noted' ||
    fail "text typed into the art list does not show there"

click type:Z
[[ "$(probe checked)" == Z ]] || fail "a click on \"Z\" selects $(probe checked)"
click RollButton
expected_window "$work/AZ.json" 1 >"$work/Z.expected"
shows "the roll of Z after A" "$work/Z.expected"
[[ "$(probe checked)" == Z ]] || fail "the roll lost the selection of \"Z\""
heard_once window 1 AZ "a click on Roll Treasure with \"Z\""
echo "   typing into a list, then \"Z\" and a second roll, as gildmere-roll --json AZ, and heard"

# What a screen reader reads of each caption, field and list, asked for
# their accessible objects: under Wine a field's text is its name. On
# Windows the property service names it by its caption and gives its text
# as its value, which only Windows can show.
python3 - "$work/AZ.json" 1 >"$work/readers.expected" <<'EOF'
import json, sys
hoard = [json.loads(line) for line in open(sys.argv[1])][int(sys.argv[2])]
count = lambda value: str(value) if value else " "
rows = [("Label1", "Copper", "CopperLabel", count(hoard["copper"])),
        ("Label2", "Silver", "SilverLabel", count(hoard["silver"])),
        ("Label3", "Electrum", "ElectrumLabel", ""),
        ("Label4", "Gold", "GoldLabel", count(hoard["gold"])),
        ("Label5", "Platinum", "PlatinumLabel", count(hoard["platinum"])),
        ("Label6", "Gems", "GemLabel", count(hoard["gem_count"])),
        ("Label7", "Art Objects", "ArtLabel", count(hoard["art_count"])),
        ("Label8", "MagicItems", "MagicItemLabel", hoard["magic_items"])]
for caption, text, field, shown in rows:
    print(f"{caption} name={text} value=")
    print(f"{field} name={shown} value=")
for name, items in (("GemsListMemo", "gems"), ("ArtListMemo", "art_objects")):
    print(f"{name} name= value=" + "\\n".join(item["line"] for item in hoard[items]))
EOF
probe readers | tr -d '\r' >"$work/readers"
diff -u --label expected --label "screen reader" "$work/readers.expected" "$work/readers" >&2 ||
    fail "a screen reader does not read the captions, fields and lists as the window shows them"
echo "   a screen reader reads each caption, field and list as gildmere-roll --json AZ shows them"

# Taken while the window is as a user sees it after a roll.
import -window root "$win/window-96dpi.png"

# Alt+R rolls from inside a list, where it types nothing, and the focus
# stays there.
"$linux_roll" --json AZZ >"$work/AZZ.json"
click ArtListMemo
xdotool key alt+r
expected_window "$work/AZZ.json" 2 >"$work/ZZ.expected"
shows "the second roll of Z, by Alt+R in the art list" "$work/ZZ.expected"
[[ "$(probe focus)" == ArtListMemo ]] || fail "Alt+R moved the focus from the art list to $(probe focus)"
heard_once window 2 AZZ "Alt+R in the art list"
echo "   Alt+R in the art list rolls the next hoard, is heard, types nothing and keeps the focus"
# Wine's property service refuses every property (E_NOTIMPL). The window
# says so in its debug output, one property at a time: a refusal stopped
# nothing that came after it, and the window opened all the same. What the
# properties make a screen reader say only Windows can show.
sed -n 's/^.*OutputDebugStringA "Gildmere: refused \(.*\)\\n"$/\1/p' "$work/window.log" >"$work/refused"
{
    printf '%s\n' "RollButton role" "RollButton description" "RollButton keys"
    printf '%s name\n' CopperLabel SilverLabel ElectrumLabel GoldLabel PlatinumLabel GemLabel ArtLabel \
        Label8 MagicItemLabel GemsListMemo ArtListMemo
    echo "the announcer's live setting"
} | sed 's/$/: 0x80004001/' >"$work/refused.expected"
diff -u --label expected --label "the window's log" "$work/refused.expected" "$work/refused" >&2 ||
    fail "the window's log does not name each property Wine refused, one by one"
echo "   each of the $(wc -l <"$work/refused") properties Wine refuses is asked for on its own and logged; what they say only Windows can show"
click CloseButton
ended_with window 0
echo "   Close ends the program with exit status 0"

echo "-- The window with --seed"
# The title names the seed, and the presses roll what gildmere-roll rolls
# from it.
"$linux_roll" --seed 12345 --json AZ >"$work/seeded.json"
start seeded "$window" --seed 12345
[[ "$(probe frame | tr -d '\r' | sed -n 's/^title //p')" == "Seed 12345 - Gildmere" ]] ||
    fail "with --seed 12345 the title is '$(probe frame | sed -n 's/^title //p')'"
click RollButton
expected_window "$work/seeded.json" 0 >"$work/seeded-A.expected"
shows "the first roll of A from seed 12345" "$work/seeded-A.expected"
click type:Z
click RollButton
expected_window "$work/seeded.json" 1 >"$work/seeded-Z.expected"
shows "the roll of Z after A from seed 12345" "$work/seeded-Z.expected"
import -window root "$win/window-seed-12345.png"
probe close
ended_with seeded 0
start random "$window" --seed=random
probe frame | tr -d '\r' | grep -Eqx 'title Seed [0-9]+ - Gildmere' ||
    fail "with --seed=random the title names no seed: $(probe frame | head -1)"
probe close
ended_with random 0
echo "   --seed 12345: titled \"Seed 12345 - Gildmere\", A then Z as gildmere-roll --seed 12345 --json AZ; --seed=random names its seed"

# A bad value: its one line in a stop box, no window, exit status 2.
for args in "--seed 4294967296" "--seed" "--seed x --seed 1" "--seed randomly" "--speed 5" "-seed=5"; do
    read -r -a argv <<<"$args"
    "$linux_roll" "${argv[@]}" A >/dev/null 2>&1 && fail "gildmere-roll $args A does not fail"
    rm -f "$work/bad.status"
    (
        set +e
        timeout 60 wine "$window" "${argv[@]}" >"$work/bad.log" 2>&1
        echo $? >"$work/bad.status"
    ) &
    for _ in $(seq 40); do
        probe messagebox | tr -d '\r' >"$work/box"
        grep -q '^title' "$work/box" && break
        sleep 0.25
    done
    grep -qx 'title Gildmere' "$work/box" || fail "gildmere $args: no box titled Gildmere: $(cat "$work/box")"
    case $args in
    "--seed 4294967296") said="--seed '4294967296' is out of range; expected a whole number from 0 to 4294967295 or 'random'" ;;
    "--seed") said="--seed needs a value: a whole number from 0 to 4294967295 or 'random'" ;;
    "--seed x --seed 1") said="--seed is given more than once; give it once" ;;
    "--seed randomly") said="--seed 'randomly' is not a number; expected a whole number from 0 to 4294967295 or 'random'" ;;
    "-seed=5") said="unknown option '-seed'; the window takes only --seed N or --seed random" ;;
    *) said="unknown option '--speed'; the window takes only --seed N or --seed random" ;;
    esac
    grep -qxF "text $said" "$work/box" || fail "gildmere $args: the box does not say \"$said\": $(cat "$work/box")"
    grep -q '^icon at' "$work/box" || fail "gildmere $args: the box shows no icon"
    ! probe read >/dev/null 2>&1 || fail "gildmere $args opened the window"
    [[ "$args" == "--seed 4294967296" ]] && import -window root "$win/window-bad-seed.png"
    read -r ox oy < <(sed -n 's/^button OK at //p' "$work/box")
    xdotool mousemove --sync "$ox" "$oy" click 1
    ended_with bad 2
    echo "   gildmere $args: \"$said\" in a stop box, no window, exit status 2"
done

# At 150 % the layout is scaled by the density: Wine gives the window the
# system's (it has no per-monitor densities), which is the path a
# per-monitor change takes too.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
start scaled "$window"
[[ "$(probe frame | sed -n 's/^client //p')" == 780x549 ]] ||
    fail "at 144 dpi the client area is $(probe frame | sed -n 's/^client //p'), not 780x549"
read -r _ _ cw ch < <(probe rect CloseButton)
[[ "$cw x $ch" == "113 x 38" ]] || fail "at 144 dpi the Close button is $cw x $ch, not 113 x 38"
click CloseButton
ended_with scaled 0
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null
echo "   at 144 dpi: client area 780 x 549, the controls scaled with it"

echo "-- The window with a broken table"
start broken "$broken"
listen broken
# The tests' table breaks "B": it fails after its two gem lines.
click type:A
click RollButton
expected_window "$work/AZ.json" 0 >"$work/A.expected"
shows "the first roll of A" "$work/A.expected"
heard_once broken 0 A "the first roll by the broken table"
click type:B
click RollButton
heard_once broken 1 broken:AB "the failed roll of B"
for _ in $(seq 20); do
    probe messagebox >"$work/box"
    grep -q '^title' "$work/box" && break
    sleep 0.25
done
grep -qx 'title Gildmere' "$work/box" || fail "no message box titled Gildmere after the error: $(cat "$work/box")"
grep -qx 'text Range check error.' "$work/box" || fail "the message box does not say \"Range check error.\""
if [[ "$(grep -c '^button' "$work/box")" -ne 1 ]] || ! grep -q '^button OK at' "$work/box"; then
    fail "the message box has not just an OK button: $(grep '^button' "$work/box")"
fi
read -r ix iy iw ih < <(sed -n 's/^icon at //p' "$work/box")
[[ -n "${ih:-}" ]] || fail "the message box shows no icon"
import -window root "$work/box.png"
red=$(convert "$work/box.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage \
    -fx '(r>0.7 && g<0.45 && b<0.45) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
[[ $red -gt 20 ]] || fail "the message box's icon is not the red stop sign ($red red pixels)"
read -r ox oy < <(sed -n 's/^button OK at //p' "$work/box")
xdotool mousemove --sync "$ox" "$oy" click 1
for _ in $(seq 20); do
    [[ "$(probe messagebox)" == "no message box" ]] && break
    sleep 0.25
done
[[ "$(probe messagebox)" == "no message box" ]] || fail "OK does not close the message box"
# The failed roll left the fields as they were, its two gem lines and no
# art line.
probe read >"$work/shown"
expected_window "$work/AZ.json" 0 empty-lists >"$work/A.kept"
cmp -s "$work/A.kept" <(grep -v '^line ' "$work/shown") ||
    fail "the fields do not show the roll before the error: $(diff "$work/A.kept" <(grep -v '^line ' "$work/shown") | head -5)"
[[ $(grep -c '^line GemsListMemo=' "$work/shown") -eq 2 && $(grep -c '^line ArtListMemo=' "$work/shown") -eq 0 ]] ||
    fail "after the error the lists do not hold the two gem lines alone: $(grep '^line' "$work/shown" | head -5)"
# And it rolls on.
click type:A
click RollButton
for _ in $(seq 20); do
    probe read >"$work/shown"
    ! cmp -s "$work/A.kept" <(grep -v '^line ' "$work/shown") && break
    sleep 0.25
done
! cmp -s "$work/A.kept" <(grep -v '^line ' "$work/shown") || fail "the roll after the error shows nothing new"
xdotool key alt+c
ended_with broken 0
echo "   the failed roll heard as \"Range check error.\", the error box (Gildmere, stop sign, the same, OK), then the window rolls on; Alt+C ends it with 0"

echo "-- The installer"
installer_started=$SECONDS
[[ "$(probe resources "$(winepath -w "$installer")" | sed -n 's/^manifest execution level //p')" == asInvoker ]] ||
    fail "the installer asks for raised rights: $(probe resources "$(winepath -w "$installer")" | grep 'execution level')"
drive=$WINEPREFIX/drive_c
local_appdata=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')")
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")
profile=$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r' | sed 's/^[A-Za-z]:\\//; s/\\/\//g')
user_shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Gildmere.lnk"
machine_shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Gildmere.lnk"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Gildmere'
# Where the uninstall entry of HKCU or HKLM says its copy is; empty for none.
registered() {
    wine reg query "$1\\$uninstall_key" /v InstallLocation 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *InstallLocation *REG_SZ *//p'
}
# Everything outside the user's profile: the machine's files and keys.
machine_state() {
    (cd "$drive" && find . -path "./$profile" -prune -o -print | sort)
    wine reg export 'HKLM\Software' "$work/machine.reg" /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$work/machine.reg" | tr -d '\r' | sort
}
# Runs an installer or uninstaller silently; an uninstaller hands over to a
# copy of itself and returns at once, so its folder is watched until it goes.
silently() {
    timeout 60 wine "$@" || return
    if [[ "$1" == *Uninstall.exe ]]; then
        local file
        file=$(winepath -u "$1")
        for _ in $(seq 150); do [[ -e "$file" ]] || return 0; sleep 0.2; done
        fail "$1 /S did not finish"
    fi
}
installed_in() {
    local folder=$1 file
    for file in gildmere.exe gildmere-roll.exe LICENSE.txt Uninstall.exe; do
        [[ -f "$folder/$file" ]] || fail "no $file in $folder"
    done
}
points_to() {
    [[ -f "$1" ]] || fail "no Start-menu entry $1"
    grep -aq "${2//\\/\\\\}\\\\gildmere.exe" "$1" || fail "the Start-menu entry $1 does not start $2\\gildmere.exe"
}
# A whole copy: its files in FOLDER, its uninstall entry under HIVE and its
# Start-menu entry SHORTCUT both naming WINDOWS_PATH. WHEN says when, for the
# message.
copy_stands() {
    local when=$1 folder=$2 hive=$3 windows_path=$4 shortcut=$5
    installed_in "$folder"
    [[ "$(registered "$hive")" == "$windows_path" ]] ||
        fail "$when: the entry under $hive names '$(registered "$hive")', not $windows_path"
    points_to "$shortcut" "$windows_path"
}

# For the user who runs it, by default: nothing outside the user's profile.
machine_state >"$work/machine.before"
silently "$installer" /S || fail "the installer failed"
machine_state >"$work/machine.after"
diff -u --label before --label after "$work/machine.before" "$work/machine.after" >&2 ||
    fail "an install for the user wrote outside the user's folders and keys"
mine="$local_appdata/Programs/Gildmere"
mine_windows=$(winepath -w "$mine")
copy_stands "after an install for the user" "$mine" HKCU "$mine_windows" "$user_shortcut"
grep -q . <(wine reg query "HKCU\\$uninstall_key" /v DisplayVersion | grep "$version") ||
    fail "the uninstall entry does not carry version $version"
start installed "$mine_windows\\gildmere.exe"
[[ "$(probe frame | sed -n 's/^client //p')" == 520x366 ]] || fail "the installed copy's window is not 520 x 366"
probe close
ended_with installed 0
wine "$mine_windows\\gildmere-roll.exe" --json A | tr -d '\r' | cmp -s - <(head -1 "$work/AZ.json") ||
    fail "the installed gildmere-roll.exe prints another hoard"
echo "   for the user: in the user's folders, HKCU and the user's Start menu, nothing else; it starts"

# Installing again elsewhere replaces the copy before: one entry, one copy.
silently "$installer" /S '/D=C:\GA' || fail "the installer failed for C:\\GA"
[[ ! -e "$mine" ]] || fail "installing into C:\\GA left the copy in $mine_windows: $(ls "$mine")"
silently "$installer" /S '/D=C:\GB' || fail "the installer failed for C:\\GB"
[[ ! -e "$drive/GA" ]] || fail "installing into C:\\GB left the copy in C:\\GA: $(ls "$drive/GA")"
copy_stands "after installing into C:\\GB" "$drive/GB" HKCU 'C:\GB' "$user_shortcut"
# The old copy's uninstaller is gone with it; a stray one removes only its own folder.
! timeout 60 wine 'C:\GA\Uninstall.exe' /S 2>/dev/null || fail "C:\\GA\\Uninstall.exe is still there"
mkdir -p "$drive/GC"
cp "$drive/GB/Uninstall.exe" "$drive/GB/LICENSE.txt" "$drive/GC/"
silently 'C:\GC\Uninstall.exe' /S
[[ ! -e "$drive/GC" ]] || fail "an uninstaller in C:\\GC left $(ls "$drive/GC")"
copy_stands "after an uninstaller in C:\\GC" "$drive/GB" HKCU 'C:\GB' "$user_shortcut"
echo "   installed again into C:\\GA, then C:\\GB: each replaced the copy before; a stray uninstaller takes only its folder"

# For everyone, beside the user's copy; each uninstaller takes only its own.
silently "$installer" /S /ALLUSERS || fail "the installer failed for every user"
everyone="$drive/Program Files/Gildmere"
copy_stands "after an install for everyone" "$everyone" HKLM 'C:\Program Files\Gildmere' "$machine_shortcut"
silently 'C:\GB\Uninstall.exe' /S
[[ ! -e "$drive/GB" && ! -e "$user_shortcut" && -z "$(registered HKCU)" ]] ||
    fail "the user's uninstaller left its copy, its shortcut or its entry"
copy_stands "after the user's uninstaller" "$everyone" HKLM 'C:\Program Files\Gildmere' "$machine_shortcut"
silently 'C:\Program Files\Gildmere\Uninstall.exe' /S
[[ ! -e "$everyone" && ! -e "$machine_shortcut" && -z "$(registered HKLM)" ]] ||
    fail "the uninstaller for everyone left its copy, its shortcut or its entry"
echo "   for everyone (/ALLUSERS) beside the user's copy; each uninstaller took only its own ($((SECONDS - installer_started)) s)"

passed
