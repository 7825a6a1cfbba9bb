# RapidJSON (Debian's rapidjson-dev, headers only) for the payload benchmark's
# comparison; nothing in the product uses it.
#   orvat_bench_payload_comparison(<target>)
# compiles the comparison into <target> when the headers are there, and
# leaves it out (the program says so) when they are not. A cross build gets
# the headers through a folder of their own, never the host's whole include
# directory.
find_path(ORVAT_RAPIDJSON_INCLUDE_DIR rapidjson/writer.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)

function(orvat_bench_payload_comparison target)
  if(NOT ORVAT_RAPIDJSON_INCLUDE_DIR)
    message(STATUS "RapidJSON not found: ${target} runs without its comparison")
    target_compile_definitions(${target} PRIVATE ORVAT_BENCH_RAPIDJSON=0)
    return()
  endif()
  set(include_dir ${ORVAT_RAPIDJSON_INCLUDE_DIR})
  if(CMAKE_CROSSCOMPILING)
    set(include_dir ${CMAKE_BINARY_DIR}/bench-rapidjson)
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK ${ORVAT_RAPIDJSON_INCLUDE_DIR}/rapidjson ${include_dir}/rapidjson SYMBOLIC)
  endif()
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/rapidjson_payload.cpp)
  target_include_directories(${target} SYSTEM PRIVATE ${include_dir})
  target_compile_definitions(${target} PRIVATE ORVAT_BENCH_RAPIDJSON=1)
endfunction()
