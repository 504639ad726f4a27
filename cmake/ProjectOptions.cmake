# Where the programs install, below the prefix. Debian keeps games and the
# tools that go with them in /usr/games (section games, manual pages in
# section 6), and Gildmere is packaged as one; elsewhere they go to bin.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(_programs_dir games)
else()
    set(_programs_dir ${CMAKE_INSTALL_BINDIR})
endif()
set(GILDMERE_INSTALL_BINDIR ${_programs_dir} CACHE STRING
    "Where gildmere and gildmere-roll install, relative to the install prefix")

# Optimised Linux builds take Debian's hardening flags, as a Debian package
# build would: fortified libc calls, the strong stack protector, format
# checks, read-only relocations bound at start, and position-independent
# executables. dpkg-buildflags is asked, so they follow Debian's defaults;
# without it, the same flags as Debian 12's. Sanitizer and fuzz builds keep
# their own instrumentation, and _FORTIFY_SOURCE needs optimisation, so
# neither those nor Debug builds are hardened.
option(GILDMERE_HARDENING "Build optimised Linux binaries with Debian's hardening flags" ON)
if(GILDMERE_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT GILDMERE_SANITIZE AND NOT GILDMERE_BUILD_FUZZ)
    find_program(GILDMERE_DPKG_BUILDFLAGS dpkg-buildflags
        DOC "Debian's dpkg-buildflags, which names the hardening flags")
    set(_hardening_compile)
    set(_hardening_link)
    if(GILDMERE_DPKG_BUILDFLAGS)
        foreach(_kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${GILDMERE_DPKG_BUILDFLAGS} --get ${_kind}
                OUTPUT_VARIABLE _flags
                OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _status)
            if(NOT _status EQUAL 0)
                message(FATAL_ERROR "dpkg-buildflags --get ${_kind} failed; "
                    "configure with -DGILDMERE_HARDENING=OFF to build without it")
            endif()
            separate_arguments(_flags UNIX_COMMAND "${_flags}")
            # The build type chooses optimisation and debug information, and
            # paths stay as they are: only the hardening is wanted here.
            list(FILTER _flags EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
            if(_kind STREQUAL "LDFLAGS")
                list(APPEND _hardening_link ${_flags})
            else()
                list(APPEND _hardening_compile ${_flags})
            endif()
        endforeach()
    else()
        set(_hardening_compile -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong
            -Wformat -Werror=format-security)
        set(_hardening_link -Wl,-z,relro -Wl,-z,now)
    endif()
    message(STATUS "Hardening optimised builds: ${_hardening_compile} ${_hardening_link}")
    set(_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${_optimised}:${_hardening_compile}>")
    add_link_options("$<${_optimised}:${_hardening_link}>")

    # Qt needs position-independent code anyway (-fPIC); executables are
    # linked as PIE even where the compiler does not do so by itself.
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()

# Release builds give the same bytes from any folder at any time: no build
# path in a binary (__FILE__, debug paths), no link time in a Windows
# program. Other build types keep their paths, so debuggers find the sources.
set(_release "$<CONFIG:Release,MinSizeRel>")
if(NOT MSVC)
    add_compile_options(
        "$<${_release}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
        "$<${_release}:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
endif()
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

# The time packages stamp on what they hold: SOURCE_DATE_EPOCH when the
# environment sets it, else the date of the commit the sources are at, from
# the source archive's release-stamp or from git, else the time of
# CMakeLists.txt.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(GILDMERE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/release-stamp)
    file(STRINGS ${PROJECT_SOURCE_DIR}/release-stamp GILDMERE_SOURCE_DATE_EPOCH REGEX "^date ")
    string(REPLACE "date " "" GILDMERE_SOURCE_DATE_EPOCH "${GILDMERE_SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE GILDMERE_SOURCE_DATE_EPOCH
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT GILDMERE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt GILDMERE_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
if(NOT GILDMERE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${GILDMERE_SOURCE_DATE_EPOCH}', not a number of seconds")
endif()

# Every project program knows its version, from project() above and nowhere else.
add_library(gildmere_version INTERFACE)
add_library(gildmere::version ALIAS gildmere_version)
target_compile_definitions(gildmere_version INTERFACE GILDMERE_VERSION="${PROJECT_VERSION}")

# Warnings and sanitizers for the project's own targets only; third-party
# code is built as its packagers chose.
function(gildmere_target_options target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8)
        if(GILDMERE_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
        return()
    endif()
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
        -Wformat=2 -Wimplicit-fallthrough -Wnull-dereference)
    if(GILDMERE_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(GILDMERE_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Tests index tables by plain ints freely; these warnings guard the
# product's code, not them.
function(gildmere_test_options target)
    gildmere_target_options(${target})
    if(NOT MSVC)
        # g++ 12 at -O3 also sees null dereferences inside libstdc++ strings.
        target_compile_options(${target} PRIVATE -Wno-conversion -Wno-sign-conversion
            -Wno-null-dereference)
    endif()
endfunction()

# Registers a test and the environment it runs in:
#   gildmere_add_test(NAME COMMAND command... [WINDOW] [TIMEOUT seconds] [LABELS label...])
# WINDOW runs it on Qt's offscreen platform at 96 dpi, where a window's
# pixels are the same on every machine. A test gets 60 seconds unless told.
function(gildmere_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "TIMEOUT" "COMMAND;LABELS")
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 60)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    if(arg_WINDOW)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
    endif()
    if(arg_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
    endif()
endfunction()
