# Debian's conventions for what is built here: the library in the multiarch folder, and
# Debian's build flags.

# The shared library, its CMake package and its pkg-config file go to /usr/lib/<triplet>, as
# Debian keeps them (the program's private files stay in lib/zat, see Install.cmake). A build
# folder configured before keeps its plain "lib" no longer.
find_program(ZAT_DPKG_ARCHITECTURE dpkg-architecture)
if(ZAT_DPKG_ARCHITECTURE AND (NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR CMAKE_INSTALL_LIBDIR STREQUAL "lib"))
  execute_process(COMMAND ${ZAT_DPKG_ARCHITECTURE} -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE multiarch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(multiarch)
    set(CMAKE_INSTALL_LIBDIR lib/${multiarch} CACHE PATH "Object code libraries (lib/<multiarch>)" FORCE)
  endif()
endif()

# dpkg-buildflags with every hardening feature (fortify, stack protector, format checks, relro
# and bindnow) on every optimised build that is not instrumented, as Debian builds its packages.
# The optimisation and debug levels stay the build type's. A package build's own
# DEB_BUILD_MAINT_OPTIONS is kept.
if(ZAT_SANITIZE OR ZAT_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()
find_program(ZAT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZAT_DPKG_BUILDFLAGS)
  return()
endif()
set(maint_options "hardening=+all")
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
endif()
foreach(var CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}" ${ZAT_DPKG_BUILDFLAGS} --get ${var}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O[0-9sgz]?|g[0-9]?)$")
  list(JOIN flags " " ZAT_DEB_${var})
endforeach()
string(APPEND CMAKE_C_FLAGS " ${ZAT_DEB_CPPFLAGS} ${ZAT_DEB_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${ZAT_DEB_CPPFLAGS} ${ZAT_DEB_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${ZAT_DEB_LDFLAGS}")
endforeach()
