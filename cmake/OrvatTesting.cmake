# Test registration: every Windows test program runs under Wine through
# tests/harness/wine-run, in a prefix that belongs to this build tree.
#
#   orvat_add_gtest(<name> SOURCES ... [LIBRARIES ...] [DPI n] [THEME t] [POINTER] [DESKTOP]
#                   [ARGS ...])
#     A GoogleTest program, registered as one CTest test.
#   orvat_add_wine_test(<name> COMMAND <target|path> [ARGS ...] [DPI n] [THEME t]
#                       [WORKING_DIRECTORY dir] [ENVIRONMENT ...] [POINTER] [DESKTOP])
#     Any Windows program; the test passes when it exits 0. A program given
#     GoogleTest options (--gtest_...) must also run a test, and every pattern
#     of its --gtest_filter must pick one: a misspelt filter fails instead of
#     passing with nothing run.
#   Both also take LENIENT_ENGINE <why>: see below.
#   orvat_add_gtest_cases(<prefix> COMMAND <target|path> SOURCE <file> SUITE <suite>
#                         [ARGS ...] [OUT_TESTS <variable>] [what orvat_add_wine_test takes])
#     For a program whose cases need a process each: one test per case of
#     <suite> that <file> declares with TEST or TEST_F, named <prefix><case>
#     and filtered to it, read from the source whenever it changes, so a case
#     added there runs with no edit here; and <prefix>cases_listed, which fails
#     unless the program itself lists exactly those cases. OUT_TESTS names a
#     variable that receives every test's name, for further properties.
# Every test that runs under Wine (that requires the `wine` fixture, however
# it was registered) runs with the stand-in engine as strict as a real one
# may be: ORVAT_ENGINE_STANDIN_STRICT names every switch of
# standin/engine/src/strict_switches.h in its environment, which the programs
# it starts inherit. A test about the lenient engine says so with
# LENIENT_ENGINE and why (or, registered by hand, with the test property
# ORVAT_LENIENT_ENGINE); a test that sets the variable itself keeps its own.
# DPI and THEME (light, dark, unset) change the prefix's registry for that run,
# so those tests run serially. POINTER marks a test that places the mouse
# pointer or runs the move loop that follows it: the Wine session has one
# pointer, so such tests take turns. DESKTOP marks a test whose programs show
# or activate windows: the session has one desktop and one active window, so
# those take turns too.

set(ORVAT_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix used by the tests")
set(ORVAT_WINE_RUN "${PROJECT_SOURCE_DIR}/tests/harness/wine-run")
set(ORVAT_WINE_PREFIX_TOOL "${PROJECT_SOURCE_DIR}/tests/harness/wine-prefix")
# expect-failure <pattern> <command...>: a check run where it has to fail.
set(ORVAT_EXPECT_FAILURE "${PROJECT_SOURCE_DIR}/tests/harness/expect-failure")
set(ORVAT_TEST_TIMEOUT 120 CACHE STRING "Seconds before a hanging test is killed")
set(ORVAT_STRICT_ENGINE_SWITCHES "deaf-teardown,no-destroy-in-callback")

# Run at the end of each directory that registers tests under Wine: gives
# every such test of the directory the strict engine, unless it is lenient
# on purpose or names its own switches.
function(_orvat_strict_engine_for_directory)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} FIXTURES_REQUIRED fixtures)
    if(NOT "wine" IN_LIST fixtures)
      continue()
    endif()
    get_test_property(${test} ORVAT_LENIENT_ENGINE lenient)
    if(lenient)
      continue()
    endif()
    get_test_property(${test} ENVIRONMENT environment)
    if(NOT environment)
      set(environment)
    endif()
    if(NOT environment MATCHES "(^|;)ORVAT_ENGINE_STANDIN_STRICT=")
      list(APPEND environment "ORVAT_ENGINE_STANDIN_STRICT=${ORVAT_STRICT_ENGINE_SWITCHES}")
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endforeach()
endfunction()

# Schedules the above once for the directory that is being read.
function(_orvat_strict_engine_at_directory_end)
  get_property(scheduled DIRECTORY PROPERTY ORVAT_STRICT_ENGINE_SCHEDULED)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY ORVAT_STRICT_ENGINE_SCHEDULED TRUE)
    cmake_language(DEFER CALL _orvat_strict_engine_for_directory)
  endif()
endfunction()

add_test(NAME wine_prefix_up COMMAND ${ORVAT_WINE_PREFIX_TOOL} up ${ORVAT_WINEPREFIX})
add_test(NAME wine_prefix_down COMMAND ${ORVAT_WINE_PREFIX_TOOL} down ${ORVAT_WINEPREFIX})
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine)

function(orvat_add_wine_test name)
  cmake_parse_arguments(T "POINTER;DESKTOP"
                        "COMMAND;DPI;THEME;WORKING_DIRECTORY;TIMEOUT;LENIENT_ENGINE"
                        "ARGS;ENVIRONMENT" ${ARGN})
  if(TARGET ${T_COMMAND})
    set(program $<TARGET_FILE:${T_COMMAND}>)
  else()
    set(program ${T_COMMAND})
  endif()
  set(options)
  if(T_DPI)
    list(APPEND options --dpi ${T_DPI})
  endif()
  if(T_THEME)
    list(APPEND options --theme ${T_THEME})
  endif()
  foreach(argument ${T_ARGS})
    if(argument MATCHES "^--gtest_")
      list(APPEND options --gtest)
      break()
    endif()
  endforeach()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ORVAT_TEST_TIMEOUT})
  endif()
  add_test(NAME ${name}
           COMMAND ${ORVAT_WINE_RUN} ${options} -- ${program} ${T_ARGS}
           WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ORVAT_WINEPREFIX=${ORVAT_WINEPREFIX};${T_ENVIRONMENT}")
  if(T_DPI OR T_THEME)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(DEFINED T_LENIENT_ENGINE)
    if(T_LENIENT_ENGINE STREQUAL "")
      message(FATAL_ERROR "orvat_add_wine_test(${name}): LENIENT_ENGINE needs the reason")
    endif()
    set_tests_properties(${name} PROPERTIES ORVAT_LENIENT_ENGINE "${T_LENIENT_ENGINE}")
  endif()
  _orvat_strict_engine_at_directory_end()
  set(locks)
  if(T_POINTER)
    list(APPEND locks mouse_pointer)
  endif()
  if(T_DESKTOP)
    list(APPEND locks desktop)
  endif()
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

function(orvat_add_gtest name)
  cmake_parse_arguments(T "POINTER;DESKTOP" "DPI;THEME;TIMEOUT;LENIENT_ENGINE"
                        "SOURCES;LIBRARIES;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBRARIES})
  set(extra)
  foreach(key DPI THEME TIMEOUT)
    if(T_${key})
      list(APPEND extra ${key} ${T_${key}})
    endif()
  endforeach()
  if(DEFINED T_LENIENT_ENGINE)
    list(APPEND extra LENIENT_ENGINE "${T_LENIENT_ENGINE}")
  endif()
  foreach(flag POINTER DESKTOP)
    if(T_${flag})
      list(APPEND extra ${flag})
    endif()
  endforeach()
  orvat_add_wine_test(${name} COMMAND ${name} ARGS --gtest_color=no ${T_ARGS} ${extra})
endfunction()

# The cases of <suite> that <source> declares with TEST or TEST_F, in order;
# CMake configures again whenever the source changes.
function(orvat_gtest_cases_of source suite out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(declaration "^TEST(_F)?\\(${suite}, *([A-Za-z0-9_]+)\\)")
  file(STRINGS ${source} declared REGEX "${declaration}")
  set(cases)
  foreach(line ${declared})
    string(REGEX MATCH "${declaration}" match "${line}")
    list(APPEND cases ${CMAKE_MATCH_2})
  endforeach()
  if(NOT cases)
    message(FATAL_ERROR "${source} declares no case of ${suite}")
  endif()
  set(${out} ${cases} PARENT_SCOPE)
endfunction()

set(ORVAT_CASE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/OrvatCaseList.cmake")

function(orvat_add_gtest_cases prefix)
  cmake_parse_arguments(C "" "COMMAND;SOURCE;SUITE;OUT_TESTS" "ARGS" ${ARGN})
  orvat_gtest_cases_of(${C_SOURCE} ${C_SUITE} cases)
  set(names)
  foreach(case ${cases})
    orvat_add_wine_test(${prefix}${case} COMMAND ${C_COMMAND} ${C_UNPARSED_ARGUMENTS}
                        ARGS --gtest_color=no ${C_ARGS} --gtest_filter=${C_SUITE}.${case})
    list(APPEND names ${prefix}${case})
  endforeach()
  if(TARGET ${C_COMMAND})
    set(program $<TARGET_FILE:${C_COMMAND}>)
  else()
    set(program ${C_COMMAND})
  endif()
  string(REPLACE ";" "," listed "${cases}")
  add_test(NAME ${prefix}cases_listed
           COMMAND ${CMAKE_COMMAND} -DWINE_RUN=${ORVAT_WINE_RUN} -DPROGRAM=${program}
                   -DSUITE=${C_SUITE} -DCASES=${listed} -P ${ORVAT_CASE_LIST_SCRIPT})
  set_tests_properties(${prefix}cases_listed PROPERTIES
    FIXTURES_REQUIRED wine ENVIRONMENT "ORVAT_WINEPREFIX=${ORVAT_WINEPREFIX}")
  list(APPEND names ${prefix}cases_listed)
  if(C_OUT_TESTS)
    set(${C_OUT_TESTS} ${names} PARENT_SCOPE)
  endif()
endfunction()

# Marks tests that use no Wine (checks of sources, images and packages, read
# on Linux) with the label `native`: the second Wine's run leaves them out,
# as they would show nothing new there. harness_wine_labels_hold checks that
# every test is marked exactly when it uses no Wine.
function(orvat_mark_native)
  set_tests_properties(${ARGN} PROPERTIES LABELS native)
endfunction()
