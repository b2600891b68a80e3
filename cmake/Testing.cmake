# setup_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest program, its tests known to CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

function(setup_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    # Widgets run on Qt's offscreen platform; no test may see the user's display or files.
    # Parameterised cases are known by their names, never by their parameter's bytes.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8")
endfunction()
