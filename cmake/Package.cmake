# The Debian package: "cpack -G DEB" in the build folder. The program and the bridge (installed
# as the program's hdl_dump; the stand-in never goes into the package) live in the private
# folder /usr/lib/kestova, with a kestova command on PATH, the icon and the menu entry in their
# standard places. The run-time libraries (Qt, SimpleIni) become the package's dependencies.
include(GNUInstallDirs)

set(KESTOVA_PRIVATE_DIR lib/kestova)
install(TARGETS kestova RUNTIME DESTINATION ${KESTOVA_PRIVATE_DIR})
install(PROGRAMS $<TARGET_FILE:hdl_dump_bridge> DESTINATION ${KESTOVA_PRIVATE_DIR}
        RENAME hdl_dump)
# The command on PATH is a link: the program finds its folder (and hdl_dump) through the link.
file(CREATE_LINK ../${KESTOVA_PRIVATE_DIR}/kestova ${CMAKE_BINARY_DIR}/packaging/kestova SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kestova DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/kestova.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/kestova.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/kestova)
# Debian wants the package's change log compressed, with its timestamps left out.
set(kestova_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${kestova_changelog} @ONLY)
add_custom_command(OUTPUT ${kestova_changelog}.gz
                   COMMAND gzip -n -9 -f -k ${kestova_changelog}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in)
add_custom_target(kestova_changelog ALL DEPENDS ${kestova_changelog}.gz)
install(FILES ${kestova_changelog}.gz DESTINATION share/doc/kestova)

set(CPACK_PACKAGE_NAME kestova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvell")
set(CPACK_PACKAGE_CONTACT "Orvell <kestova@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage PlayStation 2 games on an HDLoader disk")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestova is a desktop program that manages PlayStation 2 games on a PS2-formatted hard\n"
    "disk in the HDLoader layout, attached to the computer or inside a networked console.\n"
    "Every operation is a command line for the outside tool hdl_dump.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)
