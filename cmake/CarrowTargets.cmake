# Target helpers. Sources are gathered by folder so that a new file joins its
# library without touching the build files; a folder with no sources yet gives
# an interface target, so dependants can name it from the first day.

# carrow_library(NAME FOLDER INCLUDE_ROOT [DEPS ...] [RECURSE])
function(carrow_library name folder include_root)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  endif()
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_LIBS} Threads::Threads)
  endif()
endfunction()

# carrow_test(NAME FOLDER LIBS...): one GoogleTest executable for a folder of
# tests, registered with ctest.
function(carrow_test name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test helpers shared by several layers' tests live in tests/support.
  target_include_directories(${name} PRIVATE ${folder} ${CARROW_ROOT}/tests/support)
  target_compile_definitions(${name} PRIVATE
    CARROW_TEST_DATA_DIR="${CARROW_ROOT}/tests/data"
    CARROW_CORPUS_DIR="${CARROW_SHARED_DIR}/corpus")
  # One ctest entry per executable: the tests of one layer run in one process,
  # one after another, so tests that share a fixture folder never race; each
  # executable gets a scratch folder of its own.
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    ENVIRONMENT "CARROW_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/${name}")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp/${name})
endfunction()

# carrow_link(TARGET LIBS...): link whether the target has sources yet or not.
function(carrow_link target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
