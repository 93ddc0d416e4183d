# Loading a rack end to end on the embedded demo laboratory.
if(TARGET ws_labdb)
  ws_bench(records_rack SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_rack.cpp DEPENDS ws_racks ws_testsupport)
endif()
