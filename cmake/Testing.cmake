# GoogleTest and CTest from Debian's packages; one test executable per folder of tests/.
include(CTest)
if(NOT BUILD_TESTING)
  return()
endif()
find_package(GTest REQUIRED)
include(GoogleTest)

# kzp_add_test(NAME SOURCES src... LIBS lib...)
# NAME is test_ and the folder's path below tests/ with _ for / (tests/plugin/frame:
# test_plugin_frame). The executable runs with the shared data folder and a scratch folder of
# its own in the environment, so that no test writes outside the build tree. The leak
# sanitizer's suppressions (libraries' caches kept for the process's life) reach the programs
# the tests start too.
function(kzp_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" expected "test_${folder}")
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "the test of tests/${folder} is named ${expected}, not ${name}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KZP_SHARED_DIR="${KZP_SHARED_DIR}"
    KZP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KZP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
  # The environment comes from a launcher: the discovered tests' ENVIRONMENT property keeps only
  # its first variable in this CMake (its list is expanded once more on the way).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;KZP_TEST_SCRATCH=${scratch};LC_ALL=C.UTF-8;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
