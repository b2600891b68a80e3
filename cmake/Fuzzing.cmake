# Builds the fuzzers of fuzz/ with clang when its fuzzer runtime is there, and runs each one as a
# test: for the SECONDS its description gives, else for FUZZ_SECONDS. tools/fuzz-all runs them
# all for longer.
set(FUZZ_SECONDS 10 CACHE STRING "How long each fuzzer runs as a test")
find_program(CLANGXX NAMES clang++ clang++-14)
set(fuzzing_available OFF)
if(CLANGXX)
    set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
    file(WRITE ${probe}.cpp
        "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${CLANGXX} -fsanitize=fuzzer,address ${probe}.cpp -o ${probe}
        RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
        set(fuzzing_available ON)
    endif()
endif()

if(fuzzing_available)
    include(ExternalProject)
    ExternalProject_Add(fuzzers
        SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
        BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
        CMAKE_GENERATOR Ninja
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                   -DPROJECT_ROOT=${CMAKE_SOURCE_DIR} -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    file(GLOB fuzzer_descriptions CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cmake)
    foreach(description ${fuzzer_descriptions})
        get_filename_component(name ${description} NAME_WE)
        set(seconds ${FUZZ_SECONDS})
        file(STRINGS ${description} seconds_line REGEX "SECONDS [0-9]+")
        if(seconds_line)
            string(REGEX REPLACE ".*SECONDS ([0-9]+).*" "\\1" seconds "${seconds_line}")
        endif()
        # New inputs go to a scratch corpus in the build tree; the seeds in fuzz/corpus stay as they are.
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/corpus-${name})
        set(seeds)
        if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
            set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
        endif()
        add_test(NAME fuzz.${name}
            COMMAND ${CMAKE_BINARY_DIR}/fuzz/${name} -max_total_time=${seconds}
                    -rss_limit_mb=2048 -print_final_stats=0
                    ${CMAKE_BINARY_DIR}/fuzz/corpus-${name} ${seeds})
    endforeach()
else()
    message(STATUS "clang's fuzzer runtime not found: the fuzz tests are left out")
endif()
