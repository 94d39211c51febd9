add_executable(bench_pjfsave ${CMAKE_CURRENT_LIST_DIR}/bench_pjfsave.cpp)
target_link_libraries(bench_pjfsave PRIVATE zat_pjf benchmark::benchmark Qt6::Widgets Qt6::Sql)
target_include_directories(bench_pjfsave PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
