# Where an installed ZAT keeps its files, by package (CPack component):
#   zat        bin/zat (launcher), lib/zat/zat (the program), lib/zat/plugins (the report
#              control), bin/ondrel, bin/zat-cipher, sbin/zat-program-folder, share/zat
#              (language files, reports, templates, example INI files, the locale source),
#              desktop entries, icons, metainfo
#   server     share/zat-server (migrations, demo data, tools) and bin/zat-migrate, zat-backup,
#              zat-restore; the nightly backup's systemd units
#   belvar / belvardev   see src/dataaccess
# The program finds its plugin beside itself (lib/zat/plugins), so an install into any
# prefix or scratch root works unchanged.
include(GNUInstallDirs)
# Private to the program, so not in the multiarch folder: the launcher finds it by this path.
set(ZAT_INSTALL_PKGLIBDIR lib/zat)
set(ZAT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zat)

install(TARGETS zat RUNTIME DESTINATION ${ZAT_INSTALL_PKGLIBDIR} COMPONENT zat)
install(PROGRAMS packaging/zat-launcher DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zat COMPONENT zat)
install(PROGRAMS resources/locale/zat-locale DESTINATION ${ZAT_INSTALL_PKGLIBDIR} COMPONENT zat)
install(TARGETS ondrel zat-cipher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zat)
install(TARGETS DBReports LIBRARY DESTINATION ${ZAT_INSTALL_PKGLIBDIR}/plugins COMPONENT zat)

install(DIRECTORY resources/lang resources/reports resources/templates resources/config resources/demo
  DESTINATION ${ZAT_INSTALL_DATADIR} COMPONENT zat)
install(FILES resources/locale/es_MX@zat DESTINATION ${ZAT_INSTALL_DATADIR}/locale COMPONENT zat)
# The administrator's script that writes a site's program folder from these resources.
install(PROGRAMS scripts/program-folder.sh DESTINATION ${CMAKE_INSTALL_SBINDIR} RENAME zat-program-folder COMPONENT zat)

install(FILES packaging/zat.desktop packaging/ondrel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT zat)
# The icons, drawn by the program's own painting code at each size of the hicolor theme.
zat_add_program(render_icons SOURCES packaging/render_icons.cpp LIBS zat_shell Qt6::Gui)
set(ZAT_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons/hicolor)
add_custom_command(OUTPUT ${ZAT_ICON_DIR}/256x256/apps/zat.png
  # A sanitizer build's leak report must not fail the drawing.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:render_icons> ${ZAT_ICON_DIR}
  DEPENDS render_icons
  COMMENT "Drawing the desktop icons")
add_custom_target(zat_icons ALL DEPENDS ${ZAT_ICON_DIR}/256x256/apps/zat.png)
install(DIRECTORY ${ZAT_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT zat)
foreach(app zat ondrel)
  configure_file(packaging/org.zat.${app}.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/org.zat.${app}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/org.zat.${app}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT zat)
endforeach()

# The server part: zat-migrate finds the migrations and demo data beside itself.
set(ZAT_INSTALL_SERVERDIR ${CMAKE_INSTALL_DATADIR}/zat-server)
install(DIRECTORY server/migrations server/packages server/demo server/setup DESTINATION ${ZAT_INSTALL_SERVERDIR} COMPONENT server)
install(PROGRAMS server/zat-migrate DESTINATION ${ZAT_INSTALL_SERVERDIR} COMPONENT server)
install(PROGRAMS server/tools/zat-bulk-data DESTINATION ${ZAT_INSTALL_SERVERDIR}/tools COMPONENT server)
install(FILES server/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zat-server COMPONENT server)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/links)
file(CREATE_LINK ../share/zat-server/zat-migrate ${CMAKE_BINARY_DIR}/packaging/links/zat-migrate SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/links/zat-migrate DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# zat-backup and zat-restore find the migrations and the superuser step beside their folder;
# the nightly service and its timer go in installed but not enabled.
foreach(tool zat-backup zat-restore)
  install(PROGRAMS server/tools/${tool} DESTINATION ${ZAT_INSTALL_SERVERDIR}/tools COMPONENT server)
  file(CREATE_LINK ../share/zat-server/tools/${tool} ${CMAKE_BINARY_DIR}/packaging/links/${tool} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/links/${tool} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
endforeach()
install(FILES packaging/systemd/zat-backup.service packaging/systemd/zat-backup.timer
  DESTINATION /lib/systemd/system COMPONENT server)

# Manual pages, compressed as Debian keeps them.
foreach(page_comp zat.1:zat ondrel.1:zat zat-cipher.1:zat zat-program-folder.8:zat zat-migrate.1:server
    zat-backup.1:server zat-restore.1:server)
  string(REPLACE ":" ";" pair ${page_comp})
  list(GET pair 0 page)
  list(GET pair 1 comp)
  string(REGEX REPLACE ".*\\." "" section ${page})
  configure_file(packaging/man/${page} ${CMAKE_BINARY_DIR}/packaging/man/${page} COPYONLY)
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/man/${page})
  install(FILES ${CMAKE_BINARY_DIR}/packaging/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${comp})
endforeach()

# The Belvar example, as other programs build it.
install(FILES examples/belvar-client/CMakeLists.txt examples/belvar-client/main.cpp examples/belvar-client/reader-role.sql
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libbelvar-dev/examples/belvar-client COMPONENT belvardev)

include(Packaging)
