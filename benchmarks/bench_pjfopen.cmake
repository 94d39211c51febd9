add_executable(bench_pjfopen ${CMAKE_CURRENT_LIST_DIR}/bench_pjfopen.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_pjfopen PRIVATE zat_pjfui zat_forms Qt6::Widgets Qt6::Sql)
