#!/usr/bin/env bash
# Cross-compiles gildmere-roll for 64-bit Windows with mingw-w64, runs the .exe
# under Wine and checks that it prints byte for byte what the Linux build
# prints, line endings aside.
set -euo pipefail
cd "$(dirname "$0")/../.."

started=$SECONDS
fail() {
    echo "60-windows: FAILED: $*" >&2
    exit 1
}
need() {
    command -v "$1" >/dev/null || fail "$1 is missing; run scripts/install-deps.sh --test"
}
need x86_64-w64-mingw32-g++-posix
need x86_64-w64-mingw32-objdump
need wine
need wineserver

host=build/pkg-host
win=build/pkg-win
only_engine_and_command=(-DGILDMERE_BUILD_UI=OFF -DGILDMERE_BUILD_TESTS=OFF -DGILDMERE_BUILD_BENCH=OFF)

echo "-- Linux build of gildmere-roll ($host)"
cmake --preset release -B "$host" "${only_engine_and_command[@]}" >/dev/null
cmake --build "$host" --target gildmere-roll

echo "-- Windows build of gildmere-roll ($win)"
# The toolchain counts only when the directory is first configured.
cmake --preset release -B "$win" --toolchain cmake/toolchains/mingw-w64-x86_64.cmake --no-warn-unused-cli \
    "${only_engine_and_command[@]}" >/dev/null
cmake --build "$win" --target gildmere-roll

linux_exe=$host/cli/gildmere-roll
win_exe=$win/cli/gildmere-roll.exe
file -b "$win_exe" | grep -q '^PE32+ executable (console) x86-64' ||
    fail "$win_exe is not a 64-bit Windows console program: $(file -b "$win_exe")"
# Only DLLs that every Windows has: the C++ runtime is linked in.
foreign=$(x86_64-w64-mingw32-objdump -p "$win_exe" | sed -n 's/^\tDLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|user32|advapi32|shell32|ole32|oleaut32|gdi32|ws2_32|bcrypt)\.dll$' || true)
[[ -z "$foreign" ]] || fail "$win_exe needs DLLs that are not part of Windows: $foreign"

# A prefix of our own, thrown away afterwards; Mono and Gecko are never asked for.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINEPREFIX=$(mktemp -d /tmp/gildmere-wine.XXXXXX)
work=$(mktemp -d /tmp/gildmere-win-check.XXXXXX)
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY

echo "-- Wine prefix"
prefix_started=$SECONDS
timeout 180 wine wineboot --init >"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log" >&2; fail "Wine could not set up a prefix within 3 minutes"; }
timeout 60 wineserver -w || true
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
    "$linux_exe" "${argv[@]}" >"$work/linux.out" 2>"$work/linux.err"
    linux_status=$?
    timeout 60 wine "$win_exe" "${argv[@]}" >"$work/win.raw" 2>"$work/win.rawerr"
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

echo "60-windows: passed in $((SECONDS - started)) s"
