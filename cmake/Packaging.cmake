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
# The Debian revision: the package versions and their changelog both take it from here.
set(ZAT_DEBIAN_REVISION 1)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZAT_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries of this build are not where dpkg-shlibdeps looks for installed ones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_ZAT_PACKAGE_NAME zat)
set(CPACK_DEBIAN_ZAT_PACKAGE_SECTION misc)
# Loaded at run time, so no library link names them: the Qt SQL drivers (native and ODBC),
# psqlODBC, Qt's Spanish texts, and localedef with the es_MX source for the program's locale.
# The X11 platform plugin comes with libqt6gui6, which the program links.
set(CPACK_DEBIAN_ZAT_PACKAGE_DEPENDS
  "libqt6sql6-psql, libqt6sql6-odbc, odbc-postgresql, qt6-translations-l10n, locales")
set(CPACK_DEBIAN_ZAT_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_ZAT_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/deb/zat/postinst ${CMAKE_SOURCE_DIR}/packaging/deb/zat/postrm)
set(CPACK_DEBIAN_ZAT_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_ZAT_DESCRIPTION "administrative desktop client of the laboratory
ZAT keeps the register of persons and organisations (PJF), invoices with
pre-printed numbering, client expenses and advances, user profiles per module,
internal mail, the audit trail, code tables, reports and saved queries, over a
PostgreSQL server. The package holds the program with its report control, the
application-file editor Ondrel, zat-cipher, the language, report and template
files, example INI files, and the locale the program runs under
(es_MX.UTF-8@zat).")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zat-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION database)
set(CPACK_DEBIAN_SERVER_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "postgresql-client (>= 15)")
# zat-migrate --create-admin computes the password's stored form with zat-cipher, of the
# program's package; without it, it says which package to install.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "zat (= ${PROJECT_VERSION}-${ZAT_DEBIAN_REVISION})")
# The migrations create the extension, so the database server needs it installed.
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql-${ZAT_PG_MAJOR}-zat-crypto")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "database part of ZAT: schema migrations and demo data
zat-migrate applies the versioned SQL files of the ZAT schema to a PostgreSQL
database in order, records them, refuses a database newer than itself, and can
grant the client's role, create the first administrator and load the demo
data. zat-bulk-data adds a large generated data set for benchmarks.")

set(CPACK_DEBIAN_PGEXT_PACKAGE_NAME postgresql-${ZAT_PG_MAJOR}-zat-crypto)
set(CPACK_DEBIAN_PGEXT_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PGEXT_PACKAGE_DEPENDS "postgresql-${ZAT_PG_MAJOR}")
set(CPACK_COMPONENT_PGEXT_DESCRIPTION "password checks of ZAT inside the PostgreSQL server
The zat_crypto extension verifies and computes the Argon2id password strings
of ZAT's users inside the database (libsodium), so that a stored password
string never leaves the server. Install it on the database server before
running zat-migrate.")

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
set(CPACK_COMPONENT_BELVAR_DESCRIPTION "Belvar, the data-access library of ZAT
ClsConnection and clsRecordset with their enumerations: connections opened
from the credentials of an INI file, statements and stored calls with
positional parameters, transactions, over the native PostgreSQL driver or
ODBC.")

set(CPACK_DEBIAN_BELVARDEV_PACKAGE_NAME libbelvar-dev)
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_DEPENDS "libbelvar1 (= ${PROJECT_VERSION}-${ZAT_DEBIAN_REVISION}), qt6-base-dev")
set(CPACK_DEBIAN_BELVARDEV_PACKAGE_RECOMMENDS "pkgconf | pkg-config, cmake")
set(CPACK_COMPONENT_BELVARDEV_DESCRIPTION "Belvar, the data-access library of ZAT (development files)
Headers, the CMake package (find_package(Belvar), target Belvar::belvar), the
pkg-config file (belvar) and an example client.")

# Each package carries its copyright file and changelog where Debian policy wants them.
foreach(comp_pkg zat:zat server:zat-server pgext:postgresql-${ZAT_PG_MAJOR}-zat-crypto belvar:libbelvar1
    belvardev:libbelvar-dev)
  string(REPLACE ":" ";" pair ${comp_pkg})
  list(GET pair 0 comp)
  list(GET pair 1 ZAT_PACKAGE_NAME)
  set(docs ${CMAKE_BINARY_DIR}/packaging/doc/${ZAT_PACKAGE_NAME})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${docs}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9nf ${docs}/changelog.Debian)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${docs}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ZAT_PACKAGE_NAME} COMPONENT ${comp})
endforeach()

include(CPack)
