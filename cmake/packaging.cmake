# Installing (cmake --install) and the Debian package (cpack, run by
# scripts/package.sh). Installed, the program finds its own files in
# ../share/orvanta beside /usr/bin.
include(GNUInstallDirs)

install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/ORVANTA.FD_ ${CMAKE_BINARY_DIR}/bin/KORVEL.inc
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta)

# The menu entry and the icon in the sizes of the icon theme.
install(FILES ${PROJECT_SOURCE_DIR}/resources/orvanta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(ORV_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${ORV_ICON_DIR}/hicolor/256x256/apps/orvanta.png
    COMMAND orv_icons ${ORV_ICON_DIR}
    DEPENDS orv_icons
    COMMENT "Drawing the program's icon")
add_custom_target(orv_icon_files ALL DEPENDS ${ORV_ICON_DIR}/hicolor/256x256/apps/orvanta.png)
install(DIRECTORY ${ORV_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page, from the same table of commands as --help.
set(ORV_MAN ${CMAKE_BINARY_DIR}/man/orvanta.1)
add_custom_command(OUTPUT ${ORV_MAN}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND orv_manpage ${ORV_MAN}
    COMMAND gzip -9nf ${ORV_MAN}
    DEPENDS orv_manpage
    COMMENT "Writing the manual page orvanta.1")
add_custom_target(orv_man ALL DEPENDS ${ORV_MAN}.gz)
install(FILES ${ORV_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user's guide (built by the target "guide", which scripts/package.sh
# builds first) and the package's copyright note.
install(FILES ${ORV_GUIDE_PDF} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvanta maintainers <orvanta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "budget-control registers of a Thai school or government sub-unit")
set(CPACK_PACKAGE_DESCRIPTION
    "The ledger of activities with cash, bank and parent-agency purses, the entry forms,\n"
    "registers, reconciliation, year opening and closing, reports and spreadsheets that\n"
    "the finance officer of a Thai government sub-unit keeps per fiscal year. Thai user\n"
    "interface and user's guide; embedded Firebird database or a database server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; what it loads
# at run time is named here: Qt's database drivers, the embedded Firebird
# engine, the Thai fonts and the Thai word breaking of Qt's text layout.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-ibase, libqt6sql6-mysql, firebird3.0-server-core, libfbclient2, fonts-thai-tlwg, libthai0")
# The program's own MySQL server runs mariadbd.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server")
include(CPack)
