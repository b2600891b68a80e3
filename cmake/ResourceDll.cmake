# add_resource_dll(TARGET RC DEF OUTPUT [INCLUDES dirs...] [DEPENDS files-or-targets...]):
# builds a 32-bit Windows resource DLL from a resource script with the LLVM tools: llvm-rc
# compiles the script (code page 1252), clang compiles the exit procedure WEP of
# resources/wep.c, and lld-link links both with the .def file's exports, no entry point and no
# libraries, so that the DLL imports nothing, and with a time stamp taken from its contents so
# that the same sources give the same file. TARGET is a target that builds OUTPUT.
find_program(LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
find_program(LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
find_program(CLANG_C NAMES clang clang-14 REQUIRED)

function(add_resource_dll target)
    cmake_parse_arguments(ARG "" "RC;DEF;OUTPUT" "INCLUDES;DEPENDS" ${ARGN})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.dir)
    set(res ${work}/${target}.res)
    set(wep ${work}/wep.obj)
    set(includes)
    foreach(dir ${ARG_INCLUDES})
        list(APPEND includes /I ${dir})
    endforeach()
    # llvm-rc does not read "#pragma code_page", so the code page is given here as well. "--"
    # ends the options: an absolute path such as /check/... would otherwise be read as /C.
    add_custom_command(OUTPUT ${res}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
        COMMAND ${LLVM_RC} /no-preprocess /C 1252 ${includes} /FO ${res} -- ${ARG_RC}
        DEPENDS ${ARG_RC} ${ARG_DEPENDS}
        COMMENT "Compiling resources ${ARG_RC}"
        VERBATIM)
    add_custom_command(OUTPUT ${wep}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
        COMMAND ${CLANG_C} --target=i686-pc-windows-msvc -O2 -ffreestanding -fno-builtin
                -fno-stack-protector -Wall -Wextra -c ${CMAKE_SOURCE_DIR}/resources/wep.c -o ${wep}
        DEPENDS ${CMAKE_SOURCE_DIR}/resources/wep.c
        COMMENT "Compiling the exit procedure for ${target}"
        VERBATIM)
    get_filename_component(output_dir ${ARG_OUTPUT} DIRECTORY)
    add_custom_command(OUTPUT ${ARG_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND ${LLD_LINK} /nologo /dll /noentry /nodefaultlib /machine:x86 /brepro /def:${ARG_DEF}
                /implib:${work}/${target}.lib /out:${ARG_OUTPUT} ${wep} ${res}
        DEPENDS ${wep} ${res} ${ARG_DEF}
        COMMENT "Linking ${ARG_OUTPUT}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
