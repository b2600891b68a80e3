# Installing and packaging: the program, HALVUI.DLL, setup.hlp and the dialog font go together
# into one folder, where the program finds them beside itself; the command changer-setup (the
# build's program keeps its name setup), a desktop entry, an icon drawn from the resource
# library's art and the manual page changer-setup(1), made from the program's usage text, go
# where a desktop and man expect them, and the copyright, changelog and an example response file
# where Debian keeps a package's documents. `cpack -G DEB` builds the package.
include(GNUInstallDirs)

set(program_folder ${CMAKE_INSTALL_LIBDIR}/changer-setup)
set(command_name changer-setup)
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/changer-setup)

# The manual page (from the usage text of the program started under the command's name),
# compressed as Debian keeps manual pages and changelogs, and the icons, made at build time.
find_program(GZIP gzip REQUIRED)
find_program(BASH bash REQUIRED)
set(manual_page ${CMAKE_BINARY_DIR}/packaging/${command_name}.1.gz)
add_custom_command(
    OUTPUT ${manual_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${BASH} -c "set -o pipefail; (exec -a \"$5\" \"$1\" --help) | \"$2\" \"$3\" \"$5\" | \"$6\" -9n > \"$4\""
            manpage $<TARGET_FILE:setup> ${CMAKE_SOURCE_DIR}/tools/manpage
            ${CHANGER_SETUP_VERSION} ${manual_page} ${command_name} ${GZIP}
    DEPENDS setup ${CMAKE_SOURCE_DIR}/tools/manpage
    COMMENT "Writing the manual page ${command_name}(1) from its --help"
    VERBATIM)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${BASH} -c "\"$1\" -9n < \"$2\" > \"$3\"" gzip ${GZIP}
            ${CMAKE_SOURCE_DIR}/debian/changelog ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
# The tower changer of the SCSI list, at 32, 64 and 128 pixels.
set(icon_art ${CMAKE_SOURCE_DIR}/resources/art/icon1004.txt)
set(icons)
foreach(scale 1 2 4)
    math(EXPR size "32 * ${scale}")
    set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/changer-setup.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND halvart png --scale ${scale} ${icon_art} ${icon}
        DEPENDS halvart ${icon_art}
        COMMENT "Drawing the ${size}-pixel icon"
        VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${manual_page} ${changelog} ${icons})

# The command on PATH is a link to the program in its folder, named for what it is.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(command_link ${CMAKE_BINARY_DIR}/packaging/${command_name})
file(CREATE_LINK ../${program_folder}/setup ${command_link} SYMBOLIC)

install(TARGETS setup RUNTIME DESTINATION ${program_folder})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/HALVUI.DLL ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/setup.hlp
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/halvsys.ttf
        DESTINATION ${program_folder})
install(FILES ${command_link} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/changer-setup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${changelog} DESTINATION ${doc_folder})
install(FILES ${CMAKE_SOURCE_DIR}/demo/disk/JOB.INI DESTINATION ${doc_folder}/examples)

set(CPACK_PACKAGE_NAME changer-setup)
set(CPACK_PACKAGE_VERSION ${CHANGER_SETUP_VERSION})
set(CPACK_PACKAGE_VENDOR "Halvard Software")
set(CPACK_PACKAGE_CONTACT "Halvard Software <support@halvard.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup of the tape changers of a Keelvane backup server")
# The extended description; CPack puts the summary before it. Lines of at most 72 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The Changer Option of the Keelvane tape backup server drives autoloaders
and tape libraries on the SCSI bus of a NetWare file server. changer-
setup finds the servers that carry the backup server, shows the changers
and drives configured on one of them, lets the administrator describe
the changers, their drives, groups and slot ranges, and installs them
there: the tape server configuration is backed up and rewritten, the
changer driver modules are copied and the stop script gains the driver's
unload line.
.
Servers are folders that every administrator's workstation mounts,
described by a workstation file; one Config runs on a server at a time,
whichever workstation starts it. A response file repeats a configuration
on many servers without a window.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY changer-setup)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_STRIP_FILES ON)
# The Qt libraries the program links, as this system's packages name them.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6")
endif()
include(CPack)
