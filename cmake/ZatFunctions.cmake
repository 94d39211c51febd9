# Project helpers: one call per library, test or program keeps folder CMakeLists short.
include(GoogleTest)

function(zat_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ZAT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zat_add_library(name [SHARED] SOURCES ... PUBLIC_DEPS ... PRIVATE_DEPS ...)
function(zat_add_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zat_set_warnings(${name})
endfunction()

# zat_add_test(name SOURCES ... LIBS ... [DB])
# DB: the test needs the private PostgreSQL server that the test run starts.
function(zat_add_test name)
  cmake_parse_arguments(ARG "DB" "" "SOURCES;LIBS" ${ARGN})
  # While a folder is being written its list may name a file not there yet; the project's
  # build script (ZAT_STRICT) refuses that.
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE ${src} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      if(ZAT_STRICT)
        message(FATAL_ERROR "${name}: missing source ${src}")
      endif()
      message(WARNING "${name}: missing source ${src}; test skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zat_testsupport GTest::gtest Qt6::Test)
  zat_set_warnings(${name})
  # The test environment (offscreen windows, the server's state file, folders) is set by
  # the tests' main(); see tests/support/TestMain.cpp.
  if(ARG_DB)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES FIXTURES_REQUIRED zat_db TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# zat_add_program(name SOURCES ... LIBS ...)
function(zat_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  zat_set_warnings(${name})
endfunction()
