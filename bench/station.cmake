include_guard(GLOBAL)
# Whole-station harnesses: plain executables that print their figures.
add_executable(bench_station_weighing ${CMAKE_CURRENT_LIST_DIR}/station_weighing.cpp)
target_link_libraries(bench_station_weighing PRIVATE ws_station ws_labdb ws_testsupport Qt6::Test)

add_executable(bench_station_startup ${CMAKE_CURRENT_LIST_DIR}/station_startup.cpp)
target_link_libraries(bench_station_startup PRIVATE ws_weighing ws_testsupport)
target_compile_definitions(bench_station_startup PRIVATE WEIGHSTATION_PATH="$<TARGET_FILE:weighstation>"
                                                         LABDB_PATH="$<TARGET_FILE:labdb>")
add_dependencies(bench_station_startup weighstation labdb)
