# Debian packages, one per component: zat, zat-server, postgresql-N-zat-crypto, libbelvar1,
# libbelvar-dev.
#   cmake --build build --target package   (or: cd build && cpack -G DEB)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zat)
set(CPACK_PACKAGE_VENDOR "ZAT")
# Who answers for the packages, and where the project lives (a site's own build may name its own).
set(ZAT_MAINTAINER "ZAT Sistemas <sistemas@zat.org>" CACHE STRING "Maintainer of the Debian packages")
set(ZAT_HOMEPAGE "https://zat.org/" CACHE STRING "Homepage field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${ZAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZAT_HOMEPAGE}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zat server pgext belvar belvardev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The version is debian/changelog's, which both ways of building the packages ship (this one
# and dpkg-buildpackage over debian/): its upstream part must be the project's.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^zat \\(([^)]+)-([^)-]+)\\) ")
  message(FATAL_ERROR "debian/changelog begins with no version of zat: ${changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(ZAT_DEBIAN_REVISION ${CMAKE_MATCH_2})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZAT_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries of this build are not where dpkg-shlibdeps looks for installed ones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)

# Each package's description is debian/control's: its summary line, then the long text with
# the leading blank of every line taken away (a lone "." is an empty line).
file(READ ${CMAKE_SOURCE_DIR}/debian/control control)
string(REPLACE ";" "\\;" control "${control}")
string(REGEX REPLACE "\n\n+" ";" stanzas "${control}")
foreach(stanza IN LISTS stanzas)
  if(NOT stanza MATCHES "^Package: ([^\n]+)\n")
    continue()
  endif()
  set(package ${CMAKE_MATCH_1})
  if(NOT stanza MATCHES "\nDescription: ([^\n]*)((\n [^\n]*)*)")
    message(FATAL_ERROR "debian/control: no description of ${package}")
  endif()
  set(summary "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\n\\1" long "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "\n " "\n" long "${long}")
  set(ZAT_DESCRIPTION_${package} "${summary}${long}")
endforeach()
foreach(comp_pkg ZAT:zat SERVER:zat-server PGEXT:postgresql-${ZAT_PG_MAJOR}-zat-crypto BELVAR:libbelvar1
    BELVARDEV:libbelvar-dev)
  string(REPLACE ":" ";" pair ${comp_pkg})
  list(GET pair 0 comp)
  list(GET pair 1 package)
  if(NOT DEFINED ZAT_DESCRIPTION_${package})
    message(FATAL_ERROR "debian/control has no package ${package}")
  endif()
  set(CPACK_COMPONENT_${comp}_DESCRIPTION "${ZAT_DESCRIPTION_${package}}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/control)

set(CPACK_DEBIAN_ZAT_PACKAGE_NAME zat)
set(CPACK_DEBIAN_ZAT_PACKAGE_SECTION misc)
# Loaded at run time, so no library link names them: the Qt SQL drivers (native and ODBC),
# psqlODBC, Qt's Spanish texts, and localedef with the es_MX source for the program's locale.
# The X11 platform plugin comes with libqt6gui6, which the program links.
set(CPACK_DEBIAN_ZAT_PACKAGE_DEPENDS
  "libqt6sql6-psql, libqt6sql6-odbc, odbc-postgresql, qt6-translations-l10n, locales")
set(CPACK_DEBIAN_ZAT_PACKAGE_RECOMMENDS "xdg-utils")
# The maintainer scripts are debian/'s, whose #DEBHELPER# line debhelper fills; CPack takes
# them by their bare names, without that line.
foreach(script postinst postrm)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/zat.${script})
  file(READ ${CMAKE_SOURCE_DIR}/debian/zat.${script} text)
  string(REPLACE "\n#DEBHELPER#\n" "" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/deb/zat/${script} "${text}")
endforeach()
set(CPACK_DEBIAN_ZAT_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/packaging/deb/zat/postinst ${CMAKE_BINARY_DIR}/packaging/deb/zat/postrm)
set(CPACK_DEBIAN_ZAT_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zat-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION database)
set(CPACK_DEBIAN_SERVER_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "postgresql-client (>= 15)")
# zat-migrate --create-admin computes the password's stored form with zat-cipher, of the
# program's package; without it, it says which package to install.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "zat (= ${PROJECT_VERSION}-${ZAT_DEBIAN_REVISION})")
# The migrations create the extension, so the database server needs it installed.
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql-${ZAT_PG_MAJOR}-zat-crypto")

set(CPACK_DEBIAN_PGEXT_PACKAGE_NAME postgresql-${ZAT_PG_MAJOR}-zat-crypto)
set(CPACK_DEBIAN_PGEXT_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PGEXT_PACKAGE_DEPENDS "postgresql-${ZAT_PG_MAJOR}")

set(CPACK_DEBIAN_BELVAR_PACKAGE_NAME libbelvar1)
set(CPACK_DEBIAN_BELVAR_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_BELVAR_PACKAGE_DEPENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_BELVAR_PACKAGE_RECOMMENDS "libqt6sql6-odbc, odbc-postgresql")
# The shlibs file (for packages linking it) has no per-package setting; only packages with a
# versioned library get one.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_BELVAR_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/deb/libbelvar1/triggers)
# The trigger runs ldconfig; the calls CPack adds beside it go.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb/drop-ldconfig-calls.cmake)

set(CPACK_DEBIAN_BELVARDEV_PACKAGE_NAME libbelvar-dev)
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_DEPENDS "libbelvar1 (= ${PROJECT_VERSION}-${ZAT_DEBIAN_REVISION}), qt6-base-dev")
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_RECOMMENDS "pkgconf | pkg-config, cmake")

# Each package carries its copyright file, changelog and lintian overrides where Debian wants
# them (in a build by dpkg-buildpackage, debhelper installs these itself).
option(ZAT_PACKAGE_DOCS "Install debian/'s copyright, changelog and lintian overrides into each package" ON)
if(ZAT_PACKAGE_DOCS)
  set(docs ${CMAKE_BINARY_DIR}/packaging/doc)
  file(MAKE_DIRECTORY ${docs})
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/debian/changelog OUTPUT_FILE ${docs}/changelog.Debian.gz
    COMMAND_ERROR_IS_FATAL ANY)
  foreach(comp_pkg zat:zat server:zat-server pgext:postgresql-${ZAT_PG_MAJOR}-zat-crypto belvar:libbelvar1
      belvardev:libbelvar-dev)
    string(REPLACE ":" ";" pair ${comp_pkg})
    list(GET pair 0 comp)
    list(GET pair 1 package)
    install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${docs}/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${comp})
    install(FILES ${CMAKE_SOURCE_DIR}/debian/${package}.lintian-overrides
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package} COMPONENT ${comp})
  endforeach()
endif()

include(CPack)
