# Qt's code generator does not notice on its own that a globbed folder gained a
# file, so an incremental build would miss the new file's generated code. Its
# dependency file names every source of the target but nothing given through
# AUTOGEN_TARGET_DEPENDS (Ninja takes those for build order only). So the source
# list is itself a header of the target, written only when the list changes: the
# generator sees it as an input and reruns exactly when a file comes or goes.
function(halyard_autogen_follows_sources target)
  get_target_property(target_sources ${target} SOURCES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.h")
  list(TRANSFORM target_sources PREPEND "// ")
  string(REPLACE ";" "\n" listed "${target_sources}")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${listed}\n")
  target_sources(${target} PRIVATE "${list_file}")
endfunction()

# Headers nearly every file of a target includes, parsed once per target
# rather than once per file: Qt's headers cost most of the time a small file
# takes to compile. Only headers of libraries the target links are named.
set(HALYARD_PRECOMPILED_CORE
  <QObject> <QString> <QStringList> <QList> <QUrl> <QFuture> <QPointer>
  <algorithm> <functional> <memory> <optional> <vector>)
set(HALYARD_PRECOMPILED_WIDGETS ${HALYARD_PRECOMPILED_CORE} <QWidget> <QPainter>)

# Precompiles the headers above for a target: the widget set when it links Qt
# Widgets, and GoogleTest's header for a test suite. Of the targets that take
# the same set, the first one precompiles it and the others use its copy:
# they are compiled with the same options, and a precompiled header takes as
# long to make as a few of their batches of files take to compile.
function(halyard_precompile_headers target)
  cmake_parse_arguments(PCH "WIDGETS;TESTS" "" "" ${ARGN})
  if(PCH_WIDGETS)
    set(headers ${HALYARD_PRECOMPILED_WIDGETS})
    set(kind WIDGETS)
  else()
    set(headers ${HALYARD_PRECOMPILED_CORE})
    set(kind CORE)
  endif()
  if(PCH_TESTS)
    list(APPEND headers <gtest/gtest.h>)
    string(APPEND kind _TESTS)
  endif()
  get_property(donor GLOBAL PROPERTY HALYARD_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY HALYARD_PCH_DONOR_${kind} ${target})
  endif()
endfunction()

# One static library per layer. Sources are picked up from the layer's folders so
# that adding a file never means editing a list by hand. EXCLUDE names files of
# those folders that belong elsewhere (an executable's main).
function(halyard_add_layer name)
  cmake_parse_arguments(LAYER "WIDGETS" "" "DIRS;LINKS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${dir_sources})
  endforeach()
  foreach(file IN LISTS LAYER_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
  halyard_autogen_follows_sources(${name})
  if(LAYER_WIDGETS)
    halyard_precompile_headers(${name} WIDGETS)
  else()
    halyard_precompile_headers(${name})
  endif()
endfunction()

# One test executable per layer folder of tests/, registered test by test with CTest.
# EXCLUDE_DIRS names subfolders that belong to a suite of their own.
function(halyard_add_test_suite name)
  cmake_parse_arguments(SUITE "GUI" "" "DIRS;EXCLUDE_DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS SUITE_DIRS)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${dir_sources})
  endforeach()
  # Subfolders that are suites of their own.
  foreach(dir IN LISTS SUITE_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  halyard_autogen_follows_sources(${name})
  target_link_libraries(${name} PRIVATE halyard_test_support ${SUITE_LINKS})
  if(SUITE_GUI)
    target_link_libraries(${name} PRIVATE halyard_test_main_gui)
    halyard_precompile_headers(${name} WIDGETS TESTS)
  else()
    target_link_libraries(${name} PRIVATE halyard_test_main)
    halyard_precompile_headers(${name} TESTS)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
