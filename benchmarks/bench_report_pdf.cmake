add_executable(bench_report_pdf ${CMAKE_CURRENT_LIST_DIR}/bench_report_pdf.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_grid_memory.cpp)
target_link_libraries(bench_report_pdf PRIVATE zat_reportengine Qt6::Widgets benchmark::benchmark)
zat_set_warnings(bench_report_pdf)
