# Installing brix and packaging it as a Debian package.
#
# `cmake --install build --prefix /usr/local` installs the program, its manual
# page and its bash and zsh completion, nothing else: the module libraries are
# static and linked into the program, the tests are not installed.
# `cpack -G DEB` in the build folder makes brix_<version>-1_<arch>.deb.

include(GNUInstallDirs)

# The one version constant lives in the program's source.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmd/brix/usage.h brix_version_line
     REGEX "version = \"[0-9]+\\.[0-9]+\\.[0-9]+\"")
if(NOT brix_version_line MATCHES "\"([0-9]+\\.[0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "cmd/brix/usage.h: the version constant was not found")
endif()
set(BRIX_VERSION ${CMAKE_MATCH_1})
# A new version re-runs the configuration, so the package and the page follow.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmd/brix/usage.h)

# The manual page: the source with the version filled in, compressed as Debian
# wants it. Built together with the program, so that installing after
# `cmake --build build --target brix` finds it.
set(brix_man_source ${CMAKE_SOURCE_DIR}/doc/brix.1)
set(brix_man_page ${CMAKE_BINARY_DIR}/doc/brix.1)
configure_file(${brix_man_source} ${brix_man_page} @ONLY)
add_custom_command(
  OUTPUT ${brix_man_page}.gz
  COMMAND gzip -9nc ${brix_man_page} > ${brix_man_page}.gz
  DEPENDS ${brix_man_page}
  COMMENT "Compressing the manual page")
add_custom_target(brix_manpage DEPENDS ${brix_man_page}.gz)
add_dependencies(brix brix_manpage)

# The Debian changelog, compressed as Debian wants it; it goes only into the
# distribution package (a /usr prefix), not into a local install.
set(brix_changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${brix_changelog}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${brix_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(brix_changelog DEPENDS ${brix_changelog})
add_dependencies(brix brix_changelog)

install(TARGETS brix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The licence notices travel with every copy of the program.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${brix_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completions/brix.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME brix)
# An install under /usr is the distribution package's: zsh looks for its
# completion in vendor-completions (local additions under /usr/local go to
# site-functions), and it carries the Debian changelog.
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?$\")
    set(brix_distribution_install TRUE)
    set(brix_zsh_dir vendor-completions)
  else()
    set(brix_distribution_install FALSE)
    set(brix_zsh_dir site-functions)
  endif()
  file(INSTALL \"${CMAKE_SOURCE_DIR}/completions/_brix\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${brix_zsh_dir}\")
  if(brix_distribution_install)
    file(INSTALL \"${brix_changelog}\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brix)
set(CPACK_PACKAGE_VERSION ${BRIX_VERSION})
set(CPACK_PACKAGE_CONTACT "brix fejlesztők <brix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "kommentmegőrző YAML-, JSON-, TOML- és INI-szerkesztő")
# The summary above is the first line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A brix egyenként olvassa és írja a konfigurációs fájlok értékeit (YAML, JSON,
TOML, INI), és a fájl minden más bájtját érintetlenül hagyja: a kommenteket,
a behúzást, a kulcsok sorrendjét, az idézést, a sorvégeket és az INI-fájlok
kódlapját. Minden módosítást kiírás előtt újraolvasással ellenőriz, és
<fájl>.bak másolatot készít. Parancssorból és MCP-szerverként (brix mcp)
használható.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read off the shared libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
