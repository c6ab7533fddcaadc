# orvel_add_suites(<target> [TEST_FILTER <filter>] [PROPERTIES <name> <value>...])
#
# Registers one CTest test per source file of <target>'s GoogleTest suites,
# each running the suites of that file in one process (--gtest_filter=A.*:B.*)
# and named by them ("A+B", or "A" for a file of one suite). A test program
# under the sanitizers spends about half a second of CPU starting and ending
# (loading its 140 libraries, registering millions of instrumented globals,
# and the leak check's scan at its end), the same whether it runs one test or
# twenty: a test per process made that cost the larger part of the suite's
# time on two cores, and a process per suite still spent a tenth of the CI
# run's CPU on it.
#
# The suites are listed when CTest reads the tree, after a build changed the
# program, as gtest_discover_tests(... DISCOVERY_MODE PRE_TEST) does. The
# program's CROSSCOMPILING_EMULATOR (a launcher) starts both the listing and
# the runs. TEST_FILTER takes a negative filter only ("-A.*:B.c"): those tests
# are left to another registration (the JACK tests, a test each). A suite whose
# every test is disabled is registered as a disabled test; the disabled tests
# of another suite are left out of its run, as GoogleTest does by default.
#
# The suites named in ORVEL_SUITES_ALONE keep a test a process, each named
# Suite.Test: their tests check state that a process holds once (a singleton's
# first use, a count since start), which an earlier test of the suite changes.
#
# A single test or suite runs through its program: <program> --gtest_filter=Suite.Test.
set(ORVEL_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake)

function(orvel_add_suites target)
  cmake_parse_arguments(S "" "TEST_FILTER" "PROPERTIES" ${ARGN})
  if(S_TEST_FILTER AND NOT S_TEST_FILTER MATCHES "^-")
    message(FATAL_ERROR "orvel_add_suites: TEST_FILTER takes a negative filter only, not '${S_TEST_FILTER}'")
  endif()
  get_property(counter TARGET ${target} PROPERTY ORVEL_SUITES_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY ORVEL_SUITES_COUNTER ${counter})

  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${counter}")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  # Each value in brackets, so that semicolons and quotes in it pass as they are.
  set(props "")
  foreach(p IN LISTS S_PROPERTIES)
    string(APPEND props " [==[${p}]==]")
  endforeach()
  set(launcher "")
  foreach(e IN LISTS emulator)
    string(APPEND launcher " [==[${e}]==]")
  endforeach()
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(ORVEL_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(ORVEL_SUITES_FILE [==[${base}_tests.cmake]==])
if(NOT EXISTS \"\${ORVEL_SUITES_PROGRAM}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
# Listed again after the program, this file or the listing script changed.
if(NOT EXISTS \"\${ORVEL_SUITES_FILE}\" OR NOT \"\${ORVEL_SUITES_FILE}\" IS_NEWER_THAN \"\${ORVEL_SUITES_PROGRAM}\"
   OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${ORVEL_SUITES_FILE}\"
   OR [==[${ORVEL_SUITES_SCRIPT}]==] IS_NEWER_THAN \"\${ORVEL_SUITES_FILE}\")
  set(ORVEL_SUITES_LAUNCHER${launcher})
  set(ORVEL_SUITES_FILTER [==[${S_TEST_FILTER}]==])
  set(ORVEL_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(ORVEL_SUITES_PROPERTIES${props})
  set(ORVEL_SUITES_ALONE [==[${ORVEL_SUITES_ALONE}]==])
  include([==[${ORVEL_SUITES_SCRIPT}]==])
endif()
include(\"\${ORVEL_SUITES_FILE}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
