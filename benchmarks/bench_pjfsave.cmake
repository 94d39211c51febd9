add_executable(bench_pjfsave ${CMAKE_CURRENT_LIST_DIR}/bench_pjfsave.cpp)
target_link_libraries(bench_pjfsave PRIVATE zat_pjf benchmark::benchmark Qt6::Widgets Qt6::Sql)
