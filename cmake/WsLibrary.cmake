# ws_library(NAME DEPENDS lib...): a subsystem library made of every source in its folder.
function(ws_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(ws_${name} STATIC ${sources})
  target_include_directories(ws_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(ws_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# ws_test(NAME DEPENDS lib...): one GoogleTest executable of every *.cpp in the test folder.
function(ws_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ws_testmain ${ARG_DEPENDS})
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
