# The program's two layers: libraries below the line run without a screen and must never reach
# Qt Widgets, however indirectly; libraries above the line hold the forms.
set_property(GLOBAL PROPERTY WS_BELOW_THE_LINE "")

# ws_library(NAME [BELOW] [PUBLIC lib...] [PRIVATE lib...]): a subsystem library made of every
# source in its folder. PUBLIC names what its headers expose, PRIVATE what only its sources use.
function(ws_library name)
  cmake_parse_arguments(ARG "BELOW" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(ws_${name} STATIC ${sources})
  target_include_directories(ws_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(ws_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  ws_moc_where_needed(ws_${name})
  if(ARG_BELOW)
    ws_below_the_line(ws_${name})
    ws_precompile(ws_${name})
  else()
    ws_precompile(ws_${name} WIDGETS)
  endif()
endfunction()

# Marks targets (libraries, tools, tests) that must not link Qt Widgets.
function(ws_below_the_line)
  set_property(GLOBAL APPEND PROPERTY WS_BELOW_THE_LINE ${ARGN})
endfunction()

# Everything a target links, directly or through the libraries it links.
function(ws_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop IN LISTS props)
      get_target_property(libs ${current} ${prop})
      foreach(lib IN LISTS libs)
        # A private dependency of a static library reaches its users as $<LINK_ONLY:lib>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib AND NOT lib MATCHES "^\\$<")
          list(APPEND queue ${lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a target below the line reaches Qt Widgets.
function(ws_check_layers)
  get_property(targets GLOBAL PROPERTY WS_BELOW_THE_LINE)
  foreach(target IN LISTS targets)
    ws_link_closure(${target} closure)
    foreach(forbidden Qt6::Widgets Qt::Widgets)
      if(forbidden IN_LIST closure)
        message(FATAL_ERROR "${target} is below the line but links ${forbidden}")
      endif()
    endforeach()
  endforeach()
endfunction()

# ws_test(NAME [WIDGETS] [LOOKS FILTER] DEPENDS lib...): one GoogleTest executable of every *.cpp
# in the test folder. Tests of libraries below the line run on a QCoreApplication and must not link
# widgets. The tests that LOOKS names (a GoogleTest filter) run once under each font set-up of
# WsLookFonts.cmake instead, named after it ("LiberationSans.Screens/Look...").
function(ws_test name)
  cmake_parse_arguments(ARG "WIDGETS" "LOOKS" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  ws_moc_where_needed(test_${name})
  if(ARG_WIDGETS)
    target_link_libraries(test_${name} PRIVATE ws_testmain_widgets ${ARG_DEPENDS})
    ws_precompile(test_${name} WIDGETS TESTS)
  else()
    target_link_libraries(test_${name} PRIVATE ws_testmain_core ${ARG_DEPENDS})
    ws_below_the_line(test_${name})
    ws_precompile(test_${name} TESTS)
  endif()
  if(NOT ARG_LOOKS)
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    return()
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${ARG_LOOKS}"
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  foreach(setup IN LISTS WS_LOOK_FONT_SETUPS)
    string(REGEX MATCH "^[^=]+" font ${setup})
    string(REGEX REPLACE "^[^=]+=" "" config ${setup})
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "${ARG_LOOKS}" TEST_PREFIX "${font}."
                         PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${config}"
                                    ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen" TIMEOUT 300)
  endforeach()
endfunction()
