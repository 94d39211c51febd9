# Run by CPack after it built the packages (CPACK_POST_BUILD_SCRIPTS). CPack gives a package
# with a shared library in /usr/lib a postinst and a postrm that call ldconfig; the library
# package's "activate-noawait ldconfig" trigger already has dpkg run it once for all packages,
# as Debian's own library packages do. The library package is rebuilt without the two scripts.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^libbelvar[0-9]+_.*\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
