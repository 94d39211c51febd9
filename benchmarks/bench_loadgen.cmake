# The load generator (benchmarks/run_load.sh runs it): workstations as processes, through the
# program's own start-up and routines.
file(GLOB ZAT_LOADGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/loadgen/*.cpp ${CMAKE_CURRENT_LIST_DIR}/loadgen/*.h)
add_executable(loadgen ${ZAT_LOADGEN_SOURCES})
target_link_libraries(loadgen PRIVATE zat_program zat_admin zat_billing zat_pjfui zat_security Qt6::Widgets Qt6::Sql)
