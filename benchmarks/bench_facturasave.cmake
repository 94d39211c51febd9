add_executable(bench_facturasave ${CMAKE_CURRENT_LIST_DIR}/bench_facturasave.cpp)
target_link_libraries(bench_facturasave PRIVATE zat_billing zat_admin benchmark::benchmark Qt6::Widgets Qt6::Sql)
