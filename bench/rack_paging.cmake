# From a touch on NEXT to the next rack painted, on the demo and on the large laboratory.
if(TARGET ws_station)
  ws_bench(rack_paging SOURCES ${CMAKE_CURRENT_LIST_DIR}/rack_paging.cpp DEPENDS ws_station ws_testsupport)
endif()
