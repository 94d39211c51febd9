# Password guessers against the server's sign-in (benchmarks/run_intentos.sh runs it).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PQ REQUIRED IMPORTED_TARGET libpq)
add_executable(bench_intentos ${CMAKE_CURRENT_LIST_DIR}/bench_intentos.cpp)
target_link_libraries(bench_intentos PRIVATE PkgConfig::BENCH_PQ Threads::Threads)
