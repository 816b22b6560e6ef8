# Installation and packages: the programs into bin, their manual pages into
# share/man, and a Debian package of the same tree with `cpack -G DEB`.
# Included at the end of the top-level list, once every program target exists.
include(GNUInstallDirs)

install(TARGETS torvex torbind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tordump)
  install(TARGETS tordump RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(GLOB TORVEX_MAN1_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${TORVEX_MAN1_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The page of the source language is generated into the build folder by its
# own build step; a build without it installs the rest.
install(FILES ${CMAKE_BINARY_DIR}/man/torvex.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 OPTIONAL)

set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR "the torvex developers")
set(CPACK_PACKAGE_CONTACT "the torvex developers <torvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scenery assembler and linker for BGL files")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The programs need the C++ runtime only; dpkg-shlibdeps is not required to
# build the package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
set(CPACK_STRIP_FILES ON)
# The package and cpack's work folder go into the build folder, wherever
# cpack is started from.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
