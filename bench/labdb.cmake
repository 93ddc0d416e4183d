ws_bench(labdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/labdb_statements.cpp DEPENDS ws_batches ws_racks ws_testsupport)
