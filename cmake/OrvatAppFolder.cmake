# App folders: the executable, its engine, its plugin libraries and its app,
# laid out the way the app ships. dist/ and every testbed are one.
#
#   orvat_app_folder(<target> DIR <dir> EXECUTABLE <item> ENGINE <item>
#                    [DLLS <item>...] [APP <item>] [STAMP <file>])
#
# builds, as part of the default build, <dir>/:
#   <executable>, <engine> as flutter_windows.dll's file, the DLLS
#   data/app.so                   a copy of APP (no APP: no app.so)
#   data/icudtl.dat               placeholder
#   data/flutter_assets/          folder with a placeholder file
# The folder is emptied first, so nothing stale is left in it. An item that
# is a target (defined before the call) gives its built file and a build
# dependency; anything else is taken as a file path. The custom target
# <target>'s property ORVAT_BUILT_IMAGES lists the folder's images that this
# build links.
#
# The copied files' names depend on the targets, which OUTPUT cannot name: a
# stamp stands for them. By default it lies inside the folder, so removing the
# folder is enough to have it laid out again; a folder whose every file is
# shipped names one outside it (STAMP).

# Adds to orvat_app_folder's `commands`, `depends` and `built_images` the copy
# of one item into `destination_dir`, under its own name or `name`.
macro(_orvat_app_folder_copy item destination_dir name)
  if(TARGET ${item})
    set(_source $<TARGET_FILE:${item}>)
    set(_name $<TARGET_FILE_NAME:${item}>)
  else()
    set(_source ${item})
    get_filename_component(_name ${item} NAME)
  endif()
  if(NOT "${name}" STREQUAL "")
    set(_name ${name})
  endif()
  if(TARGET ${item})
    list(APPEND built_images ${destination_dir}/${_name})
  endif()
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${destination_dir}/${_name})
  list(APPEND depends ${item})
endmacro()

function(orvat_app_folder target)
  cmake_parse_arguments(F "" "DIR;EXECUTABLE;ENGINE;APP;STAMP" "DLLS" ${ARGN})
  foreach(required DIR EXECUTABLE ENGINE)
    if(NOT F_${required})
      message(FATAL_ERROR "orvat_app_folder(${target}): ${required} is required")
    endif()
  endforeach()
  if(F_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvat_app_folder(${target}): unknown arguments ${F_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT F_STAMP)
    set(F_STAMP ${F_DIR}/.folder-stamp)
  endif()

  set(data ${F_DIR}/data)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${F_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/flutter_assets
    COMMAND ${CMAKE_COMMAND} -E touch ${data}/icudtl.dat ${data}/flutter_assets/placeholder)
  set(depends)
  set(built_images)
  foreach(item ${F_EXECUTABLE} ${F_ENGINE} ${F_DLLS})
    _orvat_app_folder_copy(${item} ${F_DIR} "")
  endforeach()
  if(F_APP)
    _orvat_app_folder_copy(${F_APP} ${data} app.so)
  endif()

  add_custom_command(OUTPUT ${F_STAMP}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${F_STAMP}
    DEPENDS ${depends}
    COMMENT "Laying out ${F_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${F_STAMP})
  set_target_properties(${target} PROPERTIES ORVAT_BUILT_IMAGES "${built_images}")
endfunction()
