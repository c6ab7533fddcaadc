# Faster builds and test starts, one call for each target:
#   orvel_build_speed(<target> <set> [NO_PIE])
#
# Precompiled headers: each set below is parsed once for a target instead of
# once for each of its sources. The first library of a set compiles it and the
# other libraries of the set reuse it. A program (-fPIE) cannot use a
# library's (-fPIC), and GCC takes a precompiled header only where every
# macro defined when it was made is defined alike: the test programs carry
# definitions of their own (the paths of the programs they start), so the
# test programs of a set reuse the header of a program made for it alone,
# which has only what the set's headers need (ORVEL_PCH_PROGRAMS_LINK_<set>).
# The sanitizer tree compiled fifteen precompiled headers, 108 s of CPU in
# all, of which nine were the test programs' (68 s); it now compiles eight.
# Core's and the tests' sets hold no Qt: Core/ and Controllers/ never include
# it; Qt's sets are compiled with the application's own flags (QT_NO_KEYWORDS).
option(ORVEL_PCH "Precompile the heavy headers (standard library, RapidJSON, Qt, GoogleTest)" ON)

set(ORVEL_PCH_STD
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <stdexcept> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
set(ORVEL_PCH_QT
  <QObject> <QString> <QStringList> <QList> <QPointer> <QSettings> <QColor> <QPainter> <QWidget>
  <QLabel> <QPushButton> <QVBoxLayout> <QHBoxLayout> <QApplication> <QtDebug>)
set(ORVEL_PCH_SET_core ${ORVEL_PCH_STD} "${CMAKE_SOURCE_DIR}/Core/0-Base/Json/RapidJson.h")
set(ORVEL_PCH_SET_std ${ORVEL_PCH_STD})
set(ORVEL_PCH_SET_qt ${ORVEL_PCH_STD} ${ORVEL_PCH_QT})
set(ORVEL_PCH_SET_graph3d ${ORVEL_PCH_STD} <QString> <QImage> <QOpenGLBuffer> <QOpenGLShaderProgram> <glm/glm.hpp>)
set(ORVEL_PCH_SET_tests ${ORVEL_PCH_STD} "${CMAKE_SOURCE_DIR}/Core/0-Base/Json/RapidJson.h" <gtest/gtest.h>)
set(ORVEL_PCH_SET_qt_tests ${ORVEL_PCH_STD} ${ORVEL_PCH_QT} <gtest/gtest.h>)
set(ORVEL_PCH_SET_bench ${ORVEL_PCH_STD} <benchmark/benchmark.h>)
set(ORVEL_PCH_SET_qt_bench ${ORVEL_PCH_STD} ${ORVEL_PCH_QT} <benchmark/benchmark.h>)
# What the programs of a set link for its headers, and define.
set(ORVEL_PCH_PROGRAMS_LINK_tests GTest::gtest)
set(ORVEL_PCH_PROGRAMS_LINK_qt_tests GTest::gtest Qt6::Widgets)
set(ORVEL_PCH_PROGRAMS_DEFINE_qt_tests QT_NO_KEYWORDS)

# The program whose precompiled header the test programs of a set reuse:
# it is built only for them.
function(orvel_program_pch_owner set out)
  set(owner orvel_pch_${set})
  if(NOT TARGET ${owner})
    add_executable(${owner} EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/cmake/PchOwner.cpp")
    target_link_libraries(${owner} PRIVATE ${ORVEL_PCH_PROGRAMS_LINK_${set}})
    target_compile_definitions(${owner} PRIVATE ${ORVEL_PCH_PROGRAMS_DEFINE_${set}})
    target_compile_options(${owner} PRIVATE -pthread)
    target_precompile_headers(${owner} PRIVATE ${ORVEL_PCH_SET_${set}})
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# A tree with the tests compiles no more sources at once than the machine's
# memory holds, one for each 4 GiB (a batch of test sources takes up to
# about 4 GB): a machine with many cores and little memory would otherwise
# run out of it. The release tree has no test batches and is not held back.
if(ORVEL_BUILD_TESTS)
  cmake_host_system_information(RESULT ram_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR compiles "${ram_mib} / 4096")
  if(compiles LESS 1)
    set(compiles 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS orvel_compiles=${compiles})
  set(CMAKE_JOB_POOL_COMPILE orvel_compiles)
endif()

# Test sources in batches: orvel_test_batches(<target> <list variable>).
# A test program's sources are compiled sixty-four to a batch (cmake/TestBatch.cmake
# writes each batch at build time), which parses and instantiates what they
# share once for the batch; that was most of a test source's compile (at
# sixteen the test programs took 13 % less CPU to compile than at eight, two
# batches of sixteen 7 % more than one of their thirty-two, and the core
# tests' batches, compiled two at a time on two cores, 332 s of CPU at
# thirty-two against 310 s at sixty-four, where one takes about 3 GB). Each
# source keeps a namespace of its own there, so the helpers of one name that
# many files define stay apart. A source that must be compiled at file scope
# is compiled alone: one that opens a named namespace, specialises a
# template or declares an extern name (each would land in the batch's
# namespace), includes headers under a condition, has a meta-object, or
# defines main(). The libraries are batched another way (below): their
# sources define their namespaces' functions, which no batch namespace may
# enclose.
option(ORVEL_TEST_BATCHES "Compile the test programs' sources in batches" ON)
set(ORVEL_TEST_BATCH_SIZE 64 CACHE STRING "Test sources in one batch")
set(ORVEL_TEST_ALONE_REGEX
  "(^|\n)[ \t]*(namespace[ \t]+[A-Za-z_][A-Za-z_0-9:]*[ \t\n]*[{]|template[ \t]*<[ \t]*>|int[ \t]+main[ \t]*[(]|#[ \t]*if|#[ \t]*include[ \t]*\"[^\"]+[.]moc\")|Q_OBJECT|(^|\n)[ \t]*extern[ \t]")
# Sources named in ORVEL_TESTS_COMPILED_ALONE (tests/CMakeLists.txt, paths
# below tests/) are compiled alone too: those that a header befriends by name.
# Those named in ORVEL_TESTS_BATCHED_APART, whose unqualified names the other
# sources' headers make ambiguous, are batched among themselves.
function(orvel_test_batches target var)
  if(NOT ORVEL_TEST_BATCHES)
    return()
  endif()
  set(alone "")
  set(batchable "")
  set(apart "")
  foreach(source IN LISTS ${var})
    file(READ "${source}" text)
    # Which sources go alone is read from their text: an edit reconfigures.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}/tests" "${source}")
    if(text MATCHES "${ORVEL_TEST_ALONE_REGEX}" OR name IN_LIST ORVEL_TESTS_COMPILED_ALONE)
      list(APPEND alone "${source}")
    elseif(name IN_LIST ORVEL_TESTS_BATCHED_APART)
      list(APPEND apart "${source}")
    else()
      list(APPEND batchable "${source}")
    endif()
  endforeach()
  list(SORT batchable)
  list(SORT apart)
  set(outputs "")
  set(index 0)
  # The batchable sources first, then those batched apart, each in batches
  # of the batch size.
  set(groups batchable apart)
  foreach(group IN LISTS groups)
    list(LENGTH ${group} count)
    while(count GREATER 0)
      set(batch "")
      foreach(i RANGE 1 ${ORVEL_TEST_BATCH_SIZE})
        if(${group})
          list(POP_FRONT ${group} source)
          list(APPEND batch "${source}")
        endif()
      endforeach()
      set(output "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp")
      add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DSOURCES=${batch}" -P "${CMAKE_SOURCE_DIR}/cmake/TestBatch.cmake"
        DEPENDS ${batch} "${CMAKE_SOURCE_DIR}/cmake/TestBatch.cmake"
        COMMENT "Batching ${target} sources (${index})" VERBATIM)
      list(APPEND outputs "${output}")
      list(LENGTH ${group} count)
      math(EXPR index "${index} + 1")
    endwhile()
  endforeach()
  # The batches are written by a target of their own, which depends on
  # nothing: the program's compiles need not wait for its libraries.
  if(outputs)
    add_custom_target(${target}_batches DEPENDS ${outputs})
    # Every source of a batch lies in an unnamed namespace there, so a test
    # class based on a fixture of its file's unnamed namespace is no subobject
    # of another file's: GCC's warning about those does not apply.
    set_source_files_properties(${outputs} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${var} ${alone} ${outputs} PARENT_SCOPE)
endfunction()

# The libraries' sources in batches too, as CMake's unity build writes them
# (one file including several sources, at file scope): a library's sources
# share most of their headers and template instances. Thirty-two to a batch:
# on one core the sanitizer tree's five libraries took 728 s of CPU to
# compile, against 911 s at eight (20 % less). In a batch every source sees
# the file-scope names of the sources before it: a helper that two sources
# share lives in a header of theirs, file-local helpers of one name and
# different meaning get names of their own, and a using-directive stays
# inside the function or namespace that needs it. A source that must still
# define a file-local name of another source of the library (an unnamed
# namespace's helper, a constant) is compiled alone: named in
# ORVEL_LIBRARY_SOURCES_COMPILED_ALONE, below the source folder.
option(ORVEL_LIBRARY_BATCHES "Compile the libraries' sources in batches" ON)
set(ORVEL_LIBRARY_BATCH_SIZE 32 CACHE STRING "Library sources in one batch")
set(ORVEL_LIBRARY_SOURCES_COMPILED_ALONE
  Core/6-Engine/Updater/FwUpdateViewController.cpp
  Core/5-Devices/DeviceManager/Discovery/PortScanner.cpp
  Core/5-Devices/DeviceManager/DCDevice/DCDeviceCurrentState.cpp
  Core/5-Devices/DeviceManager/DCDevice/DCDeviceSelection.cpp
  # Beside DCDeviceExport.cpp (kBeforeRead) in the floor's batches.
  Core/5-Devices/DeviceManager/DCDevice/DCDevicePresets.cpp
  # Beside another updater source's fileName in floor 6's batches.
  Core/6-Engine/Updater/Programmer.cpp
  Core/6-Engine/Editor/ParrowJQEditorMachines.cpp
  Controllers/RightPedalPanel/RightPedalPanelPresenter.cpp
  Controllers/IRManager/IRManagerViewModel.cpp
  App/UI/Common/Widgets/Popups/DropDownMenu.cpp
  App/UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.cpp
  App/UI/Controllers/EditorPanel/EditorControls/EditorTabView.cpp
  App/UI/Controllers/PresetLibrary/RenameBackupViewController.cpp
  App/UI/Controllers/RightPedalPanel/Common/DeviceSettingsView.cpp
  App/UI/Controllers/ValueEditor/ValueEditorViewController.cpp
)

# ccache caches compiles with precompiled headers only when told to.
if(ORVEL_PCH AND CCACHE_PROGRAM)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# NO_PIE (test programs): the program is linked position-dependent. Under
# AddressSanitizer and UndefinedBehaviorSanitizer a test program carries
# millions of relative relocations (nine million in the application's tests)
# that a position-independent one applies at each start, writing every page
# they fall on, and CTest starts it once for each test: that was two fifths
# of a test's start. Qt asks that code using it be compiled -fPIC, which its
# targets add, and -fPIC code reaches Qt's functions and data through the GOT
# in a position-dependent program too. ThreadSanitizer's programs are small
# and stay as they are.
function(orvel_build_speed target set)
  cmake_parse_arguments(S "NO_PIE" "" "" ${ARGN})
  if(TARGET ${target}_batches)
    add_dependencies(${target} ${target}_batches)
  endif()
  if(S_NO_PIE AND NOT ORVEL_TSAN)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  get_target_property(type ${target} TYPE)
  if(ORVEL_LIBRARY_BATCHES AND type STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVEL_LIBRARY_BATCH_SIZE})
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
      file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${path}")
      if(name IN_LIST ORVEL_LIBRARY_SOURCES_COMPILED_ALONE)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(NOT DEFINED ORVEL_PCH_SET_${set})
    message(FATAL_ERROR "orvel_build_speed: no header set named ${set}")
  endif()
  if(ORVEL_PCH)
    get_property(owner GLOBAL PROPERTY ORVEL_PCH_OWNER_${set})
    if(NOT type STREQUAL "STATIC_LIBRARY" AND DEFINED ORVEL_PCH_PROGRAMS_LINK_${set})
      orvel_program_pch_owner(${set} owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
      # Most of them have -pthread from RtMidi's flags, and the headers ask
      # whether it was given (_REENTRANT): the others, and the owner, take it too.
      target_compile_options(${target} PRIVATE -pthread)
    elseif(owner AND type STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${ORVEL_PCH_SET_${set}})
      if(type STREQUAL "STATIC_LIBRARY")
        set_property(GLOBAL PROPERTY ORVEL_PCH_OWNER_${set} ${target})
      endif()
    endif()
  endif()
endfunction()

# The sanitizer tree's own programs (the application, the simulator, the
# resource generator) are linked position-dependent, as the test programs
# are (NO_PIE above): the tests start them again and again, and the package
# test's dpkg-shlibdeps reads every relocation of the application (five
# million, as text). The other trees' programs, the released one among
# them, stay position-independent.
function(orvel_sanitizer_program_no_pie target)
  if(ORVEL_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()
