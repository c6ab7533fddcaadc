# Run by CTest (through the include file that orvel_add_suites writes): lists
# the program's suites and writes a test for each into ORVEL_SUITES_FILE.
# In: ORVEL_SUITES_PROGRAM, ORVEL_SUITES_FILE, ORVEL_SUITES_LAUNCHER,
# ORVEL_SUITES_FILTER (negative or empty), ORVEL_SUITES_DIR, ORVEL_SUITES_PROPERTIES,
# ORVEL_SUITES_ALONE (suites whose tests each take a process of their own).
cmake_minimum_required(VERSION 3.25)
# The listing in JSON as well: it names the source file of each test. CTest
# runs started side by side on one tree may list at once: each its own file.
execute_process(COMMAND mktemp "${ORVEL_SUITES_FILE}.list.XXXXXXXX"
  OUTPUT_VARIABLE json OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "No file for the listing of ${ORVEL_SUITES_PROGRAM} could be made beside ${ORVEL_SUITES_FILE}")
endif()
set(list_args --gtest_list_tests "--gtest_output=json:${json}")
if(ORVEL_SUITES_FILTER)
  list(APPEND list_args "--gtest_filter=${ORVEL_SUITES_FILTER}")
endif()
execute_process(
  COMMAND ${ORVEL_SUITES_LAUNCHER} "${ORVEL_SUITES_PROGRAM}" ${list_args}
  WORKING_DIRECTORY "${ORVEL_SUITES_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_status)
if(NOT listing_status EQUAL 0)
  file(REMOVE "${json}")
  message(FATAL_ERROR "Listing the tests of ${ORVEL_SUITES_PROGRAM} failed (${listing_status}):\n${listing}\n${listing_errors}")
endif()

# A suite's line is its name and a dot, at the start of the line; its tests'
# lines are indented. Either may end in a comment (# TypeParam = ..., # GetParam() = ...).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +([^ ]+)$" AND suite)
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      set(enabled_${suite} FALSE)
      set(tests_${suite} "")
    endif()
    list(APPEND tests_${suite} "${test}")
    if(NOT suite MATCHES "^(.*/)?DISABLED_" AND NOT test MATCHES "^DISABLED_")
      set(enabled_${suite} TRUE)
    endif()
  endif()
endforeach()

set(negative "")
if(ORVEL_SUITES_FILTER)
  set(negative "${ORVEL_SUITES_FILTER}")
endif()
set(command "")
foreach(part IN LISTS ORVEL_SUITES_LAUNCHER ORVEL_SUITES_PROGRAM)
  string(APPEND command " [==[${part}]==]")
endforeach()
set(common "WORKING_DIRECTORY [==[${ORVEL_SUITES_DIR}]==]")
foreach(p IN LISTS ORVEL_SUITES_PROPERTIES)
  string(APPEND common " [==[${p}]==]")
endforeach()
set(script "")
# name, filter, disabled
macro(add_one name filter disabled)
  string(APPEND script "add_test([==[${name}]==]${command} [==[--gtest_filter=${filter}]==])\n")
  set(props "${common}")
  if(${disabled})
    string(APPEND props " DISABLED TRUE")
  endif()
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES ${props})\n")
endmacro()
# Each suite's source file, from the JSON listing: a suite's line is
# indented six spaces there, a test's file line ten.
if(EXISTS "${json}")
  file(STRINGS "${json}" json_lines REGEX "^      \"name\": |^          \"file\": ")
  file(REMOVE "${json}")
  set(suite "")
  foreach(line IN LISTS json_lines)
    if(line MATCHES "^      \"name\": \"(.*)\",?$")
      set(suite "${CMAKE_MATCH_1}")
      set(have_file FALSE)
    elseif(NOT have_file AND suite AND line MATCHES "^          \"file\": \"(.*)\",?$")
      string(REPLACE "\\/" "/" source "${CMAKE_MATCH_1}")
      set(source_of_${suite} "${source}")
      set(have_file TRUE)
    endif()
  endforeach()
endif()

# The suites of one source file run in one process, as one test named by its
# suites ("A+B"): most files hold one to three suites, and each start of a test
# program costs as much as a suite's tests do. A suite whose file is unknown
# goes alone.
set(groups "")
foreach(suite IN LISTS suites)
  if(suite IN_LIST ORVEL_SUITES_ALONE)
    foreach(test IN LISTS tests_${suite})
      set(off FALSE)
      if(suite MATCHES "^(.*/)?DISABLED_" OR test MATCHES "^DISABLED_")
        set(off TRUE)
      endif()
      add_one("${suite}.${test}" "${suite}.${test}" off)
    endforeach()
  else()
    set(key "${suite}")
    if(DEFINED source_of_${suite})
      set(key "${source_of_${suite}}")
    endif()
    string(MD5 group "${key}")
    if(NOT group IN_LIST groups)
      list(APPEND groups "${group}")
      set(members_${group} "")
    endif()
    list(APPEND members_${group} "${suite}")
  endif()
endforeach()
foreach(group IN LISTS groups)
  # A suite whose every test is disabled is left out of its group's filter;
  # a group of such suites only is registered as disabled, under their names.
  set(enabled "")
  foreach(suite IN LISTS members_${group})
    if(enabled_${suite})
      list(APPEND enabled "${suite}")
    endif()
  endforeach()
  set(off FALSE)
  set(named "${enabled}")
  if(NOT enabled)
    set(off TRUE)
    set(named "${members_${group}}")
  endif()
  list(JOIN named "+" name)
  list(TRANSFORM named APPEND ".*")
  list(JOIN named ":" filter)
  add_one("${name}" "${filter}${negative}" off)
endforeach()
# Written aside and renamed into place, so that a run reading it never finds
# it half written by another that lists at the same time.
file(WRITE "${json}" "${script}")
file(RENAME "${json}" "${ORVEL_SUITES_FILE}")
