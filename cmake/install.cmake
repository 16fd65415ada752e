# What `cmake --install` puts in place, and the Debian package CPack makes of
# it: the game, the runtime's static libraries with their headers (under
# include/ferix, so translated programs keep including "runtime/..." and
# "platform/...") and a desktop entry.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS feastmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ferix_platform ferix_runtime EXPORT FerixTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(folder runtime platform)
  install(DIRECTORY ${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ferix/${folder}
          FILES_MATCHING PATTERN "*.h" PATTERN "posix" EXCLUDE PATTERN "x11" EXCLUDE PATTERN "sdl" EXCLUDE)
endforeach()
install(EXPORT FerixTargets NAMESPACE Ferix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ferix)
configure_package_config_file(packaging/FerixConfig.cmake.in ${PROJECT_BINARY_DIR}/FerixConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ferix)
install(FILES ${PROJECT_BINARY_DIR}/FerixConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ferix)
install(FILES packaging/feastmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Not under doc/: minimal systems often leave /usr/share/doc out.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ferix/examples)
install(FILES LICENSE runtime/screen/GLYPHS_LICENSE.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/feastmoor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME feastmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ferix")
set(CPACK_PACKAGE_CONTACT "Ferix developers <ferix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Feastmoor, a text adventure, on the Ferix BASIC runtime")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The game's run-time dependencies come from dpkg-shlibdeps (dpkg-dev),
# which needs file; without them CPack would make a package that names
# none, so packaging stops first (packaging/cpack_checks.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_checks.cmake)
# ferix compiles programs against the installed runtime: the compiler and
# the libraries' development files come along by default (apt installs
# Recommends), and a player may leave them out.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "g++, freeglut3-dev, libglu1-mesa-dev, libgl-dev, libx11-dev, libsdl2-dev, libncurses-dev")
include(CPack)
