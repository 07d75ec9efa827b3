# SPDX-License-Identifier: GPL-2.0-or-later
# The one way a test is added to the build.
#
#   vz_add_test(NAME name LABEL label...
#               SOURCES file... [LIBS target...] [NO_MAIN] [PROGRAM target]
#               [LAUNCHER word...]
#               [ENVIRONMENT var=value...] [PROPERTIES prop value...])
#     A GoogleTest program name_tests (or PROGRAM) from the sources, linked
#     with the targets (and GoogleTest's main unless NO_MAIN); each of its
#     cases is the ctest test name.Suite.Case, run (and listed) as the
#     LAUNCHER's words followed by the program and its arguments.
#
#   vz_add_test(NAME name LABEL label... COMMAND program arg...
#               [ENVIRONMENT ...] [PROPERTIES ...])
#     One ctest test name that runs the command (a script, a program).
#
# LABEL is unit (runs anywhere, also under qemu for the cross builds), e2e
# (runs the host program and the library on this machine, in the sandbox)
# or vdr (runs them in the real hosts as well, which scripts/vdr-test and
# scripts/box-test build and name; the other stages leave these out). Command
# tests get VZ_EMULATOR, the words that run a target program (empty when
# not cross-compiling).
function(vz_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "NO_MAIN" "NAME;PROGRAM" "LABEL;SOURCES;LIBS;COMMAND;LAUNCHER;ENVIRONMENT;PROPERTIES")
  if(NOT T_NAME OR NOT T_LABEL)
    message(FATAL_ERROR "vz_add_test: NAME and LABEL are needed")
  endif()
  if(T_COMMAND)
    string(REPLACE ";" " " emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES
      LABELS "${T_LABEL}"
      ENVIRONMENT "VZ_EMULATOR=${emulator};${T_ENVIRONMENT}"
      ${T_PROPERTIES})
    return()
  endif()
  set(program ${T_NAME}_tests)
  if(T_PROGRAM)
    set(program ${T_PROGRAM})
  endif()
  vz_target(${program} EXECUTABLE SOURCES ${T_SOURCES} USES ${T_LIBS} vz_testsupport)
  if(NOT T_NO_MAIN)
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
  endif()
  if(T_LAUNCHER)
    # GoogleTest's discovery runs the program, and its cases, under this.
    set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR "${T_LAUNCHER}")
  endif()
  set(props LABELS "${T_LABEL}" ${T_PROPERTIES})
  if(T_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${program}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()
