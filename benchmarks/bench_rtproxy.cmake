# The round-trip proxy the save benchmark runs its saves through (not a benchmark itself).
find_package(Threads REQUIRED)
add_executable(rtproxy ${CMAKE_CURRENT_LIST_DIR}/rtproxy.cpp)
target_link_libraries(rtproxy PRIVATE Threads::Threads)
