# The Debian package: "cpack -G DEB" in the build folder. The program and the bridge (installed
# as the program's hdl_dump; the stand-in never goes into the package) live in the private
# folder /usr/lib/kestova, with a kestova command on PATH, the icon and the menu entry in their
# standard places. The run-time libraries (Qt, SimpleIni) become the package's dependencies.
include(GNUInstallDirs)

set(KESTOVA_PRIVATE_DIR lib/kestova)
install(TARGETS kestova RUNTIME DESTINATION ${KESTOVA_PRIVATE_DIR})
install(TARGETS hdl_dump_bridge RUNTIME DESTINATION ${KESTOVA_PRIVATE_DIR}) # named hdl_dump
# "Allow access to this disk": the privileged step and the polkit action pkexec runs it under.
install(TARGETS kestova_disk_access RUNTIME DESTINATION ${KESTOVA_PRIVATE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.kestova.disk-access.policy
        DESTINATION share/polkit-1/actions)
# The command on PATH is a link: the program finds its folder (and hdl_dump) through the link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${KESTOVA_PRIVATE_DIR}/kestova ${CMAKE_BINARY_DIR}/packaging/kestova SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kestova DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/kestova.desktop DESTINATION share/applications)
# The icon: the drawn sizes the program itself shows, and the scalable picture for desktops that
# draw it themselves.
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/kestova-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestova.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/kestova.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# The software centres' description, and the disc image types the menu entry opens that the
# shared MIME database does not know by itself.
install(FILES ${CMAKE_SOURCE_DIR}/assets/org.example.kestova.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/kestova-mime.xml DESTINATION share/mime/packages
        RENAME kestova.xml)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/kestova)
# The change log and the manual page, compressed as Debian wants them (without timestamps).
set(kestova_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${kestova_changelog} @ONLY)
set(kestova_manpage ${CMAKE_BINARY_DIR}/packaging/kestova.1)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kestova.1 ${kestova_manpage} COPYONLY)
add_custom_command(OUTPUT ${kestova_changelog}.gz ${kestova_manpage}.gz
                   COMMAND gzip -n -9 -f -k ${kestova_changelog} ${kestova_manpage}
                   DEPENDS ${kestova_changelog} ${kestova_manpage})
add_custom_target(kestova_package_docs ALL DEPENDS ${kestova_changelog}.gz ${kestova_manpage}.gz)
install(FILES ${kestova_changelog}.gz DESTINATION share/doc/kestova)
install(FILES ${kestova_manpage}.gz DESTINATION share/man/man1)

set(CPACK_PACKAGE_NAME kestova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvell")
set(CPACK_PACKAGE_CONTACT "Orvell <kestova@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage PlayStation 2 games on an HDLoader disk")
# One text: strings listed one after another would become a CMake list, joined by ";".
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestova is a desktop program that manages PlayStation 2 games on a\n"
       "PS2-formatted hard disk in the HDLoader layout, attached to the computer\n"
       "or inside a networked console. Every operation is a command line for the\n"
       "outside tool hdl_dump.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, acl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
