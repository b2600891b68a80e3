# setup_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest program, its tests known to CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# Under the sanitizers every finding fails the test; tools/lsan.supp holds the system libraries' leaks.
set(test_environment "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8")
if(SANITIZE)
    list(APPEND test_environment
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Each test program runs (and lists its tests) through env with these variables: the launcher
# takes them as separate words, where an ENVIRONMENT property would not reach the discovered
# tests whole.
find_program(ENV_PROGRAM env REQUIRED)

function(setup_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${ENV_PROGRAM};${test_environment}")
    # Widgets run on Qt's offscreen platform; no test may see the user's display or files.
    # Parameterised cases are known by their names, never by their parameter's bytes.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES)
endfunction()
