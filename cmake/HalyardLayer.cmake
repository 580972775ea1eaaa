# One static library per layer. Sources are picked up from the layer's folders so
# that adding a file never means editing a list by hand.
function(halyard_add_layer name)
  cmake_parse_arguments(LAYER "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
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
  target_link_libraries(${name} PRIVATE halyard_test_support ${SUITE_LINKS})
  if(SUITE_GUI)
    target_link_libraries(${name} PRIVATE halyard_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE halyard_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
