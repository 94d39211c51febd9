add_executable(bench_facturaopen ${CMAKE_CURRENT_LIST_DIR}/bench_facturaopen.cpp)
target_link_libraries(bench_facturaopen PRIVATE zat_billingui Qt6::Widgets Qt6::Sql)
