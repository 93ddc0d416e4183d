# CPU of the driver under a continuous stream; uses the rig defined with the latency harness.
include(${CMAKE_CURRENT_LIST_DIR}/balance_latency.cmake)
if(TARGET bench_balance_rig)
  add_executable(bench_balance_cpu ${CMAKE_CURRENT_LIST_DIR}/balance_cpu.cpp)
  target_link_libraries(bench_balance_cpu PRIVATE bench_balance_rig)
endif()
