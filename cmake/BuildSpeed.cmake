# Faster builds and test starts, one call for each target:
#   orvel_build_speed(<target> <set> [NO_PIE])
#
# Precompiled headers: each set below is parsed once for a target instead of
# once for each of its sources. The first library of a set compiles it and the
# other libraries of the set reuse it. Each program compiles its own: GCC takes
# a precompiled header only where the compile definitions are those it was
# made with, and test programs carry definitions of their own (the paths of
# the programs they start), nor can a program (-fPIE) use a library's (-fPIC).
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
set(ORVEL_PCH_SET_core ${ORVEL_PCH_STD} "${CMAKE_SOURCE_DIR}/Core/Json/RapidJson.h")
set(ORVEL_PCH_SET_std ${ORVEL_PCH_STD})
set(ORVEL_PCH_SET_qt ${ORVEL_PCH_STD} ${ORVEL_PCH_QT})
set(ORVEL_PCH_SET_tests ${ORVEL_PCH_STD} "${CMAKE_SOURCE_DIR}/Core/Json/RapidJson.h" <gtest/gtest.h>)
set(ORVEL_PCH_SET_qt_tests ${ORVEL_PCH_STD} ${ORVEL_PCH_QT} <gtest/gtest.h>)
set(ORVEL_PCH_SET_bench ${ORVEL_PCH_STD} <benchmark/benchmark.h>)

# No unity builds: in samples of eight sources, Core's and the tests' files
# define helpers of one name in their anonymous namespaces (and tests bring in
# namespaces with using-directives), so a batch fails to compile, and which
# files share a batch changes with every file added.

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
  if(S_NO_PIE AND NOT ORVEL_TSAN)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(NOT DEFINED ORVEL_PCH_SET_${set})
    message(FATAL_ERROR "orvel_build_speed: no header set named ${set}")
  endif()
  if(ORVEL_PCH)
    get_target_property(type ${target} TYPE)
    get_property(owner GLOBAL PROPERTY ORVEL_PCH_OWNER_${set})
    if(owner AND type STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${ORVEL_PCH_SET_${set}})
      if(type STREQUAL "STATIC_LIBRARY")
        set_property(GLOBAL PROPERTY ORVEL_PCH_OWNER_${set} ${target})
      endif()
    endif()
  endif()
endfunction()
