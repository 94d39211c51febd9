add_executable(bench_pjf ${CMAKE_CURRENT_LIST_DIR}/bench_pjf.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_pjf PRIVATE zat_pjfui benchmark::benchmark Qt6::Widgets Qt6::Sql)
