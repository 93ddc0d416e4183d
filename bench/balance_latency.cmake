include_guard(GLOBAL)
# End-to-end balance harnesses: balance-sim on a pseudo-terminal, the station's driver reading it.
# Plain executables that print their figures.
if(TARGET ws_testsupport AND TARGET ws_balance)
  add_library(bench_balance_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/balance_latency_rig.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/balance_latency_rig.h)
  target_link_libraries(bench_balance_rig PUBLIC ws_balance ws_platform ws_testsupport)

  add_executable(bench_balance_latency ${CMAKE_CURRENT_LIST_DIR}/balance_latency.cpp)
  target_link_libraries(bench_balance_latency PRIVATE bench_balance_rig)
endif()
