pkg_check_modules(BENCH_PQ REQUIRED IMPORTED_TARGET libpq)
add_executable(bench_dataaccess ${CMAKE_CURRENT_LIST_DIR}/bench_dataaccess.cpp)
target_link_libraries(bench_dataaccess PRIVATE zat_dataaccess benchmark::benchmark Qt6::Core Qt6::Sql PkgConfig::BENCH_PQ)
