# Run at test time (cmake -P): fails unless a GoogleTest program lists exactly
# the cases of one suite that CTest has an entry for, so that a case the
# reading of the source missed, and would never run, is seen.
#   cmake -DWINE_RUN=<wine-run> -DPROGRAM=<program> -DSUITE=<suite>
#         -DCASES=<case,case,...> -P OrvatCaseList.cmake
foreach(variable WINE_RUN PROGRAM SUITE CASES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "OrvatCaseList.cmake needs -D${variable}=...")
  endif()
endforeach()
string(REPLACE "," ";" entries "${CASES}")

execute_process(COMMAND ${WINE_RUN} -- ${PROGRAM} --gtest_list_tests "--gtest_filter=${SUITE}.*"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests exited with ${result}")
endif()
# The listing: "<suite>." on a line, then each case on a line of its own,
# indented by two spaces.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(listed)
set(in_suite FALSE)
foreach(line ${lines})
  if(line MATCHES "^([^ ].*)\\.$")
    set(in_suite FALSE)
    if(CMAKE_MATCH_1 STREQUAL SUITE)
      set(in_suite TRUE)
    endif()
  elseif(in_suite AND line MATCHES "^  ([^ ]+)")
    list(APPEND listed ${CMAKE_MATCH_1})
  endif()
endforeach()

set(without_entry ${listed})
list(REMOVE_ITEM without_entry ${entries})
set(not_listed ${entries})
if(listed)
  list(REMOVE_ITEM not_listed ${listed})
endif()
# One line a fault, unwrapped, so that a check of this check can match it.
foreach(name ${without_entry})
  message(NOTICE "case ${SUITE}.${name}: the program has it, and CTest no entry for it")
endforeach()
foreach(name ${not_listed})
  message(NOTICE "case ${SUITE}.${name}: CTest has an entry, and the program no such case")
endforeach()
list(LENGTH listed count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no case of ${SUITE}")
endif()
if(without_entry OR not_listed)
  message(FATAL_ERROR "the cases of ${SUITE} and their entries differ")
endif()
message(STATUS "${count} cases of ${SUITE}, each with its entry")
