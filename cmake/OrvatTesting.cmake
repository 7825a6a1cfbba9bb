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

add_test(NAME wine_prefix_up COMMAND ${ORVAT_WINE_PREFIX_TOOL} up ${ORVAT_WINEPREFIX})
add_test(NAME wine_prefix_down COMMAND ${ORVAT_WINE_PREFIX_TOOL} down ${ORVAT_WINEPREFIX})
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine)

function(orvat_add_wine_test name)
  cmake_parse_arguments(T "POINTER;DESKTOP" "COMMAND;DPI;THEME;WORKING_DIRECTORY;TIMEOUT"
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
  cmake_parse_arguments(T "POINTER;DESKTOP" "DPI;THEME;TIMEOUT" "SOURCES;LIBRARIES;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBRARIES})
  set(extra)
  foreach(key DPI THEME TIMEOUT)
    if(T_${key})
      list(APPEND extra ${key} ${T_${key}})
    endif()
  endforeach()
  foreach(flag POINTER DESKTOP)
    if(T_${flag})
      list(APPEND extra ${flag})
    endif()
  endforeach()
  orvat_add_wine_test(${name} COMMAND ${name} ARGS --gtest_color=no ${T_ARGS} ${extra})
endfunction()


# Marks tests that use no Wine (checks of sources, images and packages, read
# on Linux) with the label `native`: the second Wine's run leaves them out,
# as they would show nothing new there. harness_wine_labels_hold checks that
# every test is marked exactly when it uses no Wine.
function(orvat_mark_native)
  set_tests_properties(${ARGN} PROPERTIES LABELS native)
endfunction()
