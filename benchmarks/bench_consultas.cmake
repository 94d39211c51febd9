add_executable(bench_consultas ${CMAKE_CURRENT_LIST_DIR}/bench_consultas.cpp)
target_link_libraries(bench_consultas PRIVATE zat_admin benchmark::benchmark)
