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
