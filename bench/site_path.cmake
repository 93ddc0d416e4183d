# The station's database calls through unixODBC and FreeTDS to `labdb serve`, beside the
# embedded path; run once as it is and once with --pooling.
ws_bench(site_path SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_path.cpp DEPENDS ws_racks ws_testsupport)
