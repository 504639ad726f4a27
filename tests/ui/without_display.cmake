# Runs PROGRAM, the window, with no display configured, the way a user at a
# text console or a script would: each command line must be answered without
# one, with the exit status, output and one-line error expected of it.
#
#   cmake -DPROGRAM=<gildmere> -DVERSION=<x.y.z> -P without_display.cmake

# check(<name> <expected status> <stdout regex> <stderr regex> [OUTPUT_FILE f]
#       [ENV VAR=value ...] ARGS ...)
function(check name status out_regex err_regex)
    cmake_parse_arguments(PARSE_ARGV 4 _check "" "OUTPUT_FILE" "ENV;ARGS")
    set(_redirect)
    if(_check_OUTPUT_FILE)
        set(_redirect OUTPUT_FILE ${_check_OUTPUT_FILE})
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${_check_ENV} ${PROGRAM} ${_check_ARGS}
        RESULT_VARIABLE _status
        OUTPUT_VARIABLE _out
        ERROR_VARIABLE _err
        ${_redirect}
        TIMEOUT 30)
    set(_problems "")
    if(NOT _status STREQUAL status)
        string(APPEND _problems "\n  exit status ${_status}, expected ${status}")
    endif()
    if(NOT _out MATCHES "${out_regex}")
        string(APPEND _problems "\n  stdout does not match ${out_regex}:\n${_out}")
    endif()
    if(NOT _err MATCHES "${err_regex}")
        string(APPEND _problems "\n  stderr does not match ${err_regex}:\n${_err}")
    endif()
    if(NOT _problems STREQUAL "")
        message(SEND_ERROR "gildmere, ${name}:${_problems}")
    endif()
endfunction()

set(no_display "^gildmere: no display found[^\n]*xvfb-run -a gildmere\n$")

# Nothing asked for: the window needs a display, and says how to get one.
check("no display" 1 "^$" "${no_display}")
# Qt's own options pass the first look and reach Qt, which needs a display.
check("Qt's options" 1 "^$" "${no_display}" ARGS -style fusion -reverse -name gildmere-test)

# A display that is named but cannot be reached (a stale DISPLAY over ssh,
# a compositor that has gone) and a platform Qt does not have: Qt itself
# would abort; the window says why, with the status its help promises.
set(qt_has "; Qt has [a-z0-9, -]*xcb[a-z0-9, -]*\n$")
check("unreachable X display" 1 "^$"
    "^gildmere: cannot open the window: cannot connect to the X display ':65531'\n$"
    ENV DISPLAY=:65531)
check("unreachable X display after -display" 1 "^$"
    "^gildmere: cannot open the window: cannot connect to the X display 'unix:/nonexistent/x'\n$"
    ENV DISPLAY=:65531 ARGS -display unix:/nonexistent/x)
check("unreachable Wayland display, no X display" 1 "^$"
    "^gildmere: cannot open the window: cannot connect to the Wayland display '/nonexistent/wayland-0'; no X display is set \\(DISPLAY\\)\n$"
    ENV WAYLAND_DISPLAY=/nonexistent/wayland-0)
check("unreachable Wayland and X displays" 1 "^$"
    "^gildmere: cannot open the window: cannot connect to the Wayland display 'wayland-65531'; cannot connect to the X display ':65531'\n$"
    ENV WAYLAND_DISPLAY=wayland-65531 DISPLAY=:65531 XDG_RUNTIME_DIR=/nonexistent)
check("Wayland asked for, unreachable" 1 "^$"
    "^gildmere: cannot open the window: cannot connect to the Wayland display '/nonexistent/w'\n$"
    ENV QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=/nonexistent/w)
check("unknown platform" 2 "^$" "^gildmere: unknown platform 'nosuch' in -platform${qt_has}"
    ARGS -platform nosuch)
check("unknown platforms with arguments" 2 "^$"
    "^gildmere: unknown platform 'nosuch'; unknown platform 'other' in -platform${qt_has}"
    ARGS --platform "nosuch:size=2;other")
check("unknown platform in the environment" 1 "^$"
    "^gildmere: cannot open the window: unknown platform 'nosuch' in QT_QPA_PLATFORM${qt_has}"
    ENV QT_QPA_PLATFORM=nosuch)
check("no platform in the environment" 1 "^$"
    "^gildmere: cannot open the window: no platform named in QT_QPA_PLATFORM${qt_has}"
    ENV QT_QPA_PLATFORM=:)

check("help" 0 "^Usage: gildmere \\[--seed N\\|random\\] \\[Qt options\\]\n.*--version +Print the version and exit\n" "^$"
    ARGS --help)
check("short help" 0 "^Usage: gildmere " "^$" ARGS -h)
check("help among Qt's options" 0 "^Usage: gildmere " "^$" ARGS -style fusion --help)
check("version" 0 "^gildmere ${VERSION}\n$" "^$" ARGS --version)

check("unknown long option" 2 "^$" "^gildmere: unknown option '--bogus'; see gildmere --help\n$"
    ARGS --bogus)
check("unknown short option" 2 "^$" "^gildmere: unknown option '-x'[^\n]*\n$" ARGS -x)
check("unknown option after Qt's" 2 "^$" "^gildmere: unknown option '-V'[^\n]*\n$"
    ARGS -style fusion -V)
check("an argument" 2 "^$" "^gildmere: unexpected argument 'hoard.txt'[^\n]*\n$" ARGS hoard.txt)
check("an option after --" 2 "^$" "^gildmere: unexpected argument '-x'[^\n]*\n$" ARGS -- -x)
# --seed: a good one still needs a display; a bad one is refused before.
check("a seed" 1 "^$" "${no_display}" ARGS --seed 12345)
check("a seed from the system" 1 "^$" "${no_display}" ARGS --seed random)
check("a seed out of range" 2 "^$"
    "^gildmere: --seed '4294967296' is out of range; expected a whole number from 0 to 4294967295 or 'random'\n$"
    ARGS --seed 4294967296)
check("a seed without its value" 2 "^$"
    "^gildmere: --seed needs a value: a whole number from 0 to 4294967295 or 'random'\n$"
    ARGS -style fusion --seed)
check("a seed given twice" 2 "^$" "^gildmere: --seed is given more than once; give it once\n$"
    ARGS --seed 1 --seed=1)
check("Qt's option without its value" 2 "^$" "^gildmere: missing value after '-platform'\n$"
    ARGS -platform)
check("Qt's option with a value Qt would ignore" 2 "^$"
    "^gildmere: write -platform VALUE, not '-platform=offscreen', which Qt ignores\n$"
    ARGS -platform=offscreen)
# A long option is quoted cut, after its first 40 bytes.
string(REPEAT x 5000 long_name)
string(REPEAT x 38 shown)
check("unknown option of 5000 characters" 2 "^$"
    "^gildmere: unknown option '--${shown}\\.\\.\\.'; see gildmere --help\n$" ARGS --${long_name})
if(EXISTS /dev/full)
    check("help to a full device" 1 "" "^gildmere: cannot write the output\n$"
        OUTPUT_FILE /dev/full ARGS --help)
    check("version to a full device" 1 "" "^gildmere: cannot write the output\n$"
        OUTPUT_FILE /dev/full ARGS --version)
endif()

# With a platform that needs no display, Qt takes its options and the window
# opens; it is still open when the time is up.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
        --unset=QT_QPA_PLATFORM ${PROGRAM} -platform offscreen -style fusion -reverse
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 3)
if(NOT status MATCHES "timeout" OR err MATCHES "gildmere:")
    message(SEND_ERROR "gildmere -platform offscreen -style fusion -reverse: ended with "
        "'${status}' before the time was up, or complained:\n${err}")
endif()
