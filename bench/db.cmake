ws_bench(db_roundtrip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/db_roundtrip.cpp DEPENDS ws_db ws_testsupport)
