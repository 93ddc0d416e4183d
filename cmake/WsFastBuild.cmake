# A first build on a two-core machine should not keep people waiting: the compiler cache when it is
# installed, a fast linker, debug information kept out of the link, precompiled Qt and GoogleTest
# headers, and the sources compiled a few files at a time.

# Eight files of a target per compile. A helper in an anonymous namespace therefore needs a name of
# its own within its folder. Turn it off for many small edit-and-build rounds in one folder.
option(WS_UNITY_BUILD "Compile the files of a target in batches" ON)
set(CMAKE_UNITY_BUILD ${WS_UNITY_BUILD})

# ccache only hits across precompiled headers and freshly generated headers with these settings;
# they go with every compile, whatever ~/.ccache says. The base folder makes the cache shared by
# clones of the project in different folders.
find_program(WS_CCACHE ccache)
if(WS_CCACHE AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$"))
  set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${WS_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# The fastest linker that is installed (mold, then lld, then gold).
foreach(linker mold lld gold)
  find_program(WS_LD_${linker} ld.${linker})
  if(WS_LD_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Debug information stays in .dwo files beside the objects: the linker does not copy it.
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)

# Headers that most files of a layer include, compiled once for all the targets of the layer. The
# compiler takes a precompiled header only where the macros it was made with have the same values.
set(WS_PCH_BELOW <QString> <QStringList> <QByteArray> <QList> <QHash> <QVariant> <QObject> <QDateTime>
    <QFile> <QDir> <QTimer> <memory> <functional> <optional> <algorithm> <vector>)
set(WS_PCH_WIDGETS <QWidget> <QLabel> <QPainter> <QApplication> <QDialog>)
# The test printers come first in every test file, so they go into the tests' header too.
set(WS_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir> "${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h")

# ws_precompiled_headers(LAYER LINKS lib... HEADERS header...): the target ws_pch_LAYER that makes
# one layer's precompiled header. It goes through ccache like any compile: the compiler never makes
# the same header twice byte for byte (and it names its folder), so only a header from the cache
# lets the files that use it hit the cache in another build folder or clone.
function(ws_precompiled_headers layer)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/precompiled.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers are made beside this file.\n")
  add_library(ws_pch_${layer} STATIC ${source})
  target_link_libraries(ws_pch_${layer} PRIVATE ${ARG_LINKS})
  target_precompile_headers(ws_pch_${layer} PRIVATE ${ARG_HEADERS})
  set_target_properties(ws_pch_${layer} PROPERTIES AUTOMOC OFF)
endfunction()

ws_precompiled_headers(below LINKS Qt6::Core HEADERS ${WS_PCH_BELOW})
ws_precompiled_headers(widgets LINKS Qt6::Widgets HEADERS ${WS_PCH_BELOW} ${WS_PCH_WIDGETS})

# ws_precompile(TARGET [WIDGETS] [TESTS]): the target compiles with its layer's precompiled header.
function(ws_precompile target)
  cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
  set(layer below)
  if(ARG_WIDGETS)
    set(layer widgets)
  endif()
  if(ARG_TESTS)
    set(layer tests_${layer})
  endif()
  target_precompile_headers(${target} REUSE_FROM ws_pch_${layer})
endfunction()

# ws_moc_where_needed(TARGET): moc runs for the target only when one of its files declares a class
# for it; the others skip moc's scan and the compile of an empty file of its output.
function(ws_moc_where_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    file(STRINGS ${source} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(declared)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
