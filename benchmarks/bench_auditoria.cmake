add_executable(bench_auditoria ${CMAKE_CURRENT_LIST_DIR}/bench_auditoria.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_auditoria PRIVATE zat_admin benchmark::benchmark Qt6::Widgets Qt6::Sql)
target_compile_definitions(bench_auditoria PRIVATE ZAT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
