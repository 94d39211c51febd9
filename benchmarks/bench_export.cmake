add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_export PRIVATE zat_output zat_billing benchmark::benchmark Qt6::Widgets)
