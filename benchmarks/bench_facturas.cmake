add_executable(bench_facturas ${CMAKE_CURRENT_LIST_DIR}/bench_facturas.cpp)
target_link_libraries(bench_facturas PRIVATE zat_billing zat_admin Qt6::Widgets Qt6::Sql)
