# Saving a full titrator batch end to end on the embedded demo laboratory.
if(TARGET ws_labdb)
  ws_bench(records_batch SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_batch.cpp
           DEPENDS ws_batches ws_testsupport)
endif()
