# Installation layout and the Debian package (`cpack -G DEB` in the build folder).
# Every destination is relative, so the package lands under CPACK_PACKAGING_INSTALL_PREFIX
# while `cmake --install` still honours CMAKE_INSTALL_PREFIX.
include(GNUInstallDirs)

install(TARGETS scenora scenora-devsim scenora-linkmon
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Finds the demo show and the two programs beside itself, so it needs no configured paths.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/scenora-demo
    DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/scenora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/scenora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Installed as in the repository, @SHOW@ included: scenora-demo fills in the folder it copies to.
install(FILES
        ${PROJECT_SOURCE_DIR}/shows/demo/PARAM_rivo.ini
        ${PROJECT_SOURCE_DIR}/shows/demo/demo.hpl
        ${PROJECT_SOURCE_DIR}/shows/demo/opening.seq
        ${PROJECT_SOURCE_DIR}/shows/demo/interval.seq
    DESTINATION ${CMAKE_INSTALL_DATADIR}/scenora/demo-show)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scenora)
set(CPACK_PACKAGE_VENDOR "Scenora developers")
set(CPACK_PACKAGE_CONTACT "Scenora developers <dev@scenora.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs ship without their symbol tables, as Debian expects of installed binaries.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show controller for video mixers and seamless switchers")
# Debian wants the extended description in lines of at most 80 characters: CPack copies the
# line breaks as they are.
set(CPACK_PACKAGE_DESCRIPTION [[
Scenora drives video mixers of the Rivo family and seamless switchers of the
Duna range over RS-232, TCP or UDP from one desktop. The operator declares up
to sixteen devices, controls every setting of one device or of several at
once, lays mixers out as a soft-edge wall, authors effects and runs the show
by hand or from timelines and playlists. The package also holds a device
simulator (scenora-devsim), a link monitor (scenora-linkmon) and scenora-demo,
which plays a demo show on simulated devices without any hardware.]])

set(CPACK_DEBIAN_PACKAGE_NAME scenora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Scenora developers <dev@scenora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the Qt and C++ libraries the programs link against. The platform plugins
# (xcb, wayland, offscreen) are loaded at run time, where it cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
