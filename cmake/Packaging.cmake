# Installing and packaging: the program, HALVUI.DLL, setup.hlp and the dialog font go together
# into one folder, where the program finds them beside itself (/usr/libexec/changer-setup: the
# program is started through the command, not by users from there); the command changer-setup
# (the build's program keeps its name setup), a desktop entry, AppStream metainfo, icons drawn
# from the resource library's art and the manual pages changer-setup(1), made from the program's
# usage text, and changer-setup-net.cfg(5) go where a desktop and man expect them, and the
# copyright, changelog and example files where Debian keeps a package's documents.
# debian/ builds the package with Debian's tools; `cpack -G DEB` builds a quick one.
include(GNUInstallDirs)

# debhelper installs the copyright and changelog itself.
option(INSTALL_PACKAGE_DOCUMENTS "Install the copyright and the changelog" ON)

set(program_folder ${CMAKE_INSTALL_LIBEXECDIR}/changer-setup)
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
    COMMAND ${BASH} -c "set -o pipefail; (exec -a \"$5\" \"$1\" --help) | \"$2\" \"$3\" \"$5\" \"$7\" | \"$6\" -9n > \"$4\""
            manpage $<TARGET_FILE:setup> ${CMAKE_SOURCE_DIR}/tools/manpage
            ${CHANGER_SETUP_VERSION} ${manual_page} ${command_name} ${GZIP} ${CHANGER_SETUP_DATE}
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
# The format of the workstation file, its own page; the AppStream metainfo. Both carry the
# release's version and date.
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
string(REPLACE " " ";" date_parts "${CHANGER_SETUP_DATE}")
list(GET date_parts 0 release_day)
list(GET date_parts 1 release_month)
list(GET date_parts 2 release_year)
list(FIND months ${release_month} month_index)
math(EXPR month_number "${month_index} + 1")
string(LENGTH "${month_number}" month_digits)
string(LENGTH "${release_day}" day_digits)
if(month_digits EQUAL 1)
    set(month_number 0${month_number})
endif()
if(day_digits EQUAL 1)
    set(release_day 0${release_day})
endif()
set(CHANGER_SETUP_ISO_DATE ${release_year}-${month_number}-${release_day})
set(metainfo_name example.halvard.changer_setup.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${metainfo_name}
               ${CMAKE_BINARY_DIR}/packaging/${metainfo_name} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changer-setup-net.cfg.5.in
               ${CMAKE_BINARY_DIR}/packaging/changer-setup-net.cfg.5 @ONLY)
set(format_page ${CMAKE_BINARY_DIR}/packaging/changer-setup-net.cfg.5.gz)
add_custom_command(
    OUTPUT ${format_page}
    COMMAND ${BASH} -c "\"$1\" -9n < \"$2\" > \"$3\"" gzip ${GZIP}
            ${CMAKE_BINARY_DIR}/packaging/changer-setup-net.cfg.5 ${format_page}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changer-setup-net.cfg.5.in
    COMMENT "Compressing changer-setup-net.cfg(5)"
    VERBATIM)

# The tower changer of the SCSI list, at the icon theme's sizes and scalable.
set(icon_art ${CMAKE_SOURCE_DIR}/resources/art/icon1004.txt)
set(icons)
foreach(size 16 24 32 48 64 128 256)
    set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/changer-setup.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
        COMMAND halvart png --size ${size} ${icon_art} ${icon}
        DEPENDS halvart ${icon_art}
        COMMENT "Drawing the ${size}-pixel icon"
        VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(scalable_icon ${CMAKE_BINARY_DIR}/packaging/icons/scalable/changer-setup.svg)
add_custom_command(
    OUTPUT ${scalable_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/scalable
    COMMAND halvart svg ${icon_art} ${scalable_icon}
    DEPENDS halvart ${icon_art}
    COMMENT "Drawing the scalable icon"
    VERBATIM)
list(APPEND icons ${scalable_icon})
install(FILES ${scalable_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(packaging_files ALL DEPENDS ${manual_page} ${format_page} ${changelog} ${icons})

# The command on PATH is a link to the program in its folder, named for what it is.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(command_link ${CMAKE_BINARY_DIR}/packaging/${command_name})
file(CREATE_LINK ../${program_folder}/setup ${command_link} SYMBOLIC)

# The program's library, help file and font are data: they live in /usr/share/changer-setup,
# and links beside the program (which looks for them in its own folder) lead there.
set(data_folder ${CMAKE_INSTALL_DATADIR}/changer-setup)
# The program and the dialog's program it hands a window's run to, side by side.
install(TARGETS setup setup-dialog RUNTIME DESTINATION ${program_folder})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/HALVUI.DLL ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/setup.hlp
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/halvsys.ttf
        DESTINATION ${data_folder})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/links)
foreach(name HALVUI.DLL setup.hlp halvsys.ttf)
    file(CREATE_LINK ../../${data_folder}/${name} ${CMAKE_BINARY_DIR}/packaging/links/${name}
         SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/links/${name} DESTINATION ${program_folder})
endforeach()
install(FILES ${command_link} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/changer-setup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${metainfo_name}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${format_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
if(INSTALL_PACKAGE_DOCUMENTS)
    install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${changelog} DESTINATION ${doc_folder})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/demo/disk/JOB.INI ${CMAKE_SOURCE_DIR}/packaging/NET.CFG
        DESTINATION ${doc_folder}/examples)

set(CPACK_PACKAGE_NAME changer-setup)
set(CPACK_PACKAGE_VERSION ${CHANGER_SETUP_VERSION})
set(CPACK_PACKAGE_VENDOR "Halvard Software")
set(CPACK_PACKAGE_CONTACT "Halvard Software <support@halvard.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://halvard.example/keelvane/changer-setup")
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
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libssl3")
endif()
include(CPack)
