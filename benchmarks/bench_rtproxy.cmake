# The round-trip proxy the save benchmarks and the round-trip tests run through (not a
# benchmark itself); the tests declare it first when they are built.
if(NOT TARGET rtproxy)
  find_package(Threads REQUIRED)
  add_executable(rtproxy ${CMAKE_CURRENT_LIST_DIR}/rtproxy.cpp)
  target_link_libraries(rtproxy PRIVATE Threads::Threads)
endif()
