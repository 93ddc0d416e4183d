ws_bench(balance_receive SOURCES ${CMAKE_CURRENT_LIST_DIR}/balance_receive.cpp DEPENDS ws_balance)
