# The overview page on a large laboratory: 200,000 samples and 10 stations' journals of a full day.
if(TARGET ws_overview)
  ws_bench(overview SOURCES ${CMAKE_CURRENT_LIST_DIR}/overview_page.cpp DEPENDS ws_overview ws_testsupport)
endif()
