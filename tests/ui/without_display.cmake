# Runs PROGRAM with no display configured: it must say so on one line, name
# the way to run it under a virtual X server, and exit with status 1.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
        --unset=QT_QPA_PLATFORM ${PROGRAM}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 30)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status ${status}, expected 1; stderr:\n${err}")
endif()
if(NOT err MATCHES "^gildmere: no display found[^\n]*xvfb-run -a gildmere\n$")
    message(FATAL_ERROR "unexpected stderr:\n${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected stdout:\n${out}")
endif()
