# Hostile clients against `labdb serve`, bounded, with its figures printed (bench/labdb_abuse.sh).
add_executable(bench_labdb_abuse ${CMAKE_CURRENT_LIST_DIR}/labdb_abuse.cpp)
target_link_libraries(bench_labdb_abuse PRIVATE ws_db ws_testsupport Qt6::Network)
