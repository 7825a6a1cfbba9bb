# Testbeds: the engine finds its app as data\app.so beside the executable, so
# every scenario gets a folder of its own, laid out the way the app ships.
#
#   orvat_testbed(<name> EXECUTABLE <target|file> [APP <target|file>]
#                 [DLLS <target|file>...] [OUT_DIR <var>])
#
# builds, as part of the default build, ${CMAKE_BINARY_DIR}/testbeds/<name>/:
#   <executable>, flutter_windows.dll, the DLLS
#   data/app.so                   a copy of APP (no APP: no app.so)
#   data/icudtl.dat               placeholder
#   data/flutter_assets/          folder with a placeholder file
# Items that are targets must be defined before the call (anything else is
# taken as a file path). OUT_DIR names a variable that receives the folder's
# path. The custom target is testbed_<name>.

# Adds to the caller's `commands` and `depends` the copy of one item: a
# target contributes its built file (and a build dependency), anything else
# is taken as a file path.
macro(_orvat_testbed_place item destination_dir destination_name)
  if(TARGET ${item})
    set(_source $<TARGET_FILE:${item}>)
    set(_name $<TARGET_FILE_NAME:${item}>)
  else()
    set(_source ${item})
    get_filename_component(_name ${item} NAME)
  endif()
  if(NOT "${destination_name}" STREQUAL "")
    set(_name ${destination_name})
  endif()
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${destination_dir}/${_name})
  list(APPEND depends ${item})
endmacro()

function(orvat_testbed name)
  cmake_parse_arguments(TB "" "EXECUTABLE;APP;OUT_DIR" "DLLS" ${ARGN})
  if(NOT TB_EXECUTABLE)
    message(FATAL_ERROR "orvat_testbed(${name}): EXECUTABLE is required")
  endif()
  if(TB_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvat_testbed(${name}): unknown arguments ${TB_UNPARSED_ARGUMENTS}")
  endif()

  set(dir ${CMAKE_BINARY_DIR}/testbeds/${name})
  set(data ${dir}/data)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/flutter_assets
    COMMAND ${CMAKE_COMMAND} -E touch ${data}/icudtl.dat ${data}/flutter_assets/placeholder)
  set(depends)

  foreach(item ${TB_EXECUTABLE} flutter_windows ${TB_DLLS})
    _orvat_testbed_place(${item} ${dir} "")
  endforeach()
  if(TB_APP)
    _orvat_testbed_place(${TB_APP} ${data} app.so)
  else()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E rm -f ${data}/app.so)
  endif()

  # The copied files' names depend on the targets, which OUTPUT cannot name;
  # a stamp inside the folder stands for them, so removing the folder is
  # enough to have it laid out again.
  set(stamp ${dir}/.testbed-stamp)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${depends}
    COMMENT "Laying out testbed ${name}"
    VERBATIM)
  add_custom_target(testbed_${name} ALL DEPENDS ${stamp})

  if(TB_OUT_DIR)
    set(${TB_OUT_DIR} ${dir} PARENT_SCOPE)
  endif()
endfunction()
