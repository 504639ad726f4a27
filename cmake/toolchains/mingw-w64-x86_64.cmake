# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
#   cmake -S . -B build/win -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#       -DGILDMERE_BUILD_UI=OFF -DGILDMERE_BUILD_TESTS=OFF -DGILDMERE_BUILD_BENCH=OFF
#
# The programs are linked fully static, so an .exe runs with no DLL beside it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_gildmere_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_gildmere_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_gildmere_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_gildmere_triple}-windres)

# libgcc, libstdc++ and winpthread all linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CLI11, nlohmann-json and RapidJSON are header-only, so the host's copies
# serve the target too. Putting the host's /usr/include on the path would drag
# in glibc's headers, so only those are staged, as symlinks, under a root of
# their own in the build tree; their package files find their headers
# relative to themselves, and RapidJSON's header is looked for directly.
set(_gildmere_stage "${CMAKE_BINARY_DIR}/host-header-libs")
foreach(_link IN ITEMS include/CLI include/nlohmann include/rapidjson share/cmake/CLI11
                       share/cmake/nlohmann_json)
    if(EXISTS "/usr/${_link}" AND NOT EXISTS "${_gildmere_stage}/${_link}")
        get_filename_component(_parent "${_gildmere_stage}/${_link}" DIRECTORY)
        file(MAKE_DIRECTORY "${_parent}")
        file(CREATE_LINK "/usr/${_link}" "${_gildmere_stage}/${_link}" SYMBOLIC)
    endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${_gildmere_triple} "${_gildmere_stage}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
