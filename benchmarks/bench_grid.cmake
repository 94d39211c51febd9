add_executable(bench_grid ${CMAKE_CURRENT_LIST_DIR}/bench_grid.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_grid PRIVATE zat_ui benchmark::benchmark Qt6::Widgets)
