# Lays out the shippable folder, ORVAT_DIST_DIR, as part of the default build:
#   orvat.exe, flutter_windows.dll (ORVAT_DIST_ENGINE), the plugin libraries
#   (ORVAT_DIST_PLUGINS),
#   data/app.so (ORVAT_DIST_APP, by default the demo app), data/icudtl.dat,
#   data/flutter_assets/
# The folder is emptied first, so nothing stale is shipped.
set(ORVAT_DIST_APP "" CACHE STRING "Target or file shipped as data/app.so (default: the demo app)")
# A build against the real engine and plugins ships their DLLs, not ours.
set(ORVAT_DIST_ENGINE "" CACHE STRING
    "Target or file shipped as flutter_windows.dll (default: the stand-in)")
set(ORVAT_DIST_PLUGINS "" CACHE STRING
    "Targets or files of the plugin libraries to ship (default: the stand-ins)")

# orvat_lean_images()
# Called before any target exists. With the GNU toolchain, every image the
# build links (so everything dist/ ships, and what the tests and benchmarks
# run, which are the same files) is lean: its debug information and symbols
# are moved out right after the link into <image>.debug beside it in the
# build tree, which
# the image names in a .gnu_debuglink section (with its checksum), so a
# debugger or a crash report still finds it. Carried inside, the loader would
# read it into memory with the code. (The link also lays the sections out
# page-aligned in the file, see CMakeLists.txt, so they can be mapped rather
# than read.) A native Windows toolchain keeps its own convention, PDB files
# beside the images, and nothing changes for it.
macro(orvat_lean_images)
  if(MINGW AND NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy of the toolchain not found: the images can't be made lean")
  endif()
  if(MINGW)
    foreach(_language C CXX)
      foreach(_rule LINK_EXECUTABLE CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE)
        list(APPEND CMAKE_${_language}_${_rule}
             "${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
             "${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=<TARGET>.debug <TARGET>")
      endforeach()
    endforeach()
  endif()
endmacro()

function(orvat_dist)
  set(dir ${ORVAT_DIST_DIR})
  set(data ${dir}/data)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/flutter_assets
    COMMAND ${CMAKE_COMMAND} -E touch ${data}/icudtl.dat ${data}/flutter_assets/placeholder)
  set(depends)
  # Empty means the stand-in; without stand-ins the top level insists on all three.
  set(engine ${ORVAT_DIST_ENGINE})
  set(plugins ${ORVAT_DIST_PLUGINS})
  set(app ${ORVAT_DIST_APP})
  if(NOT engine)
    set(engine flutter_windows)
  endif()
  if(NOT plugins)
    set(plugins ${ORVAT_PLUGIN_LIBRARIES})
  endif()
  if(NOT app)
    set(app orvat_demo_app)
  endif()
  # The shipped images that this build links, for the test that they are lean.
  set(built_images)
  foreach(item orvat ${engine} ${plugins})
    _orvat_testbed_place(${item} ${dir} "")
    if(TARGET ${item})
      list(APPEND built_images ${dir}/$<TARGET_FILE_NAME:${item}>)
    endif()
  endforeach()
  _orvat_testbed_place(${app} ${data} app.so)
  if(TARGET ${app})
    list(APPEND built_images ${data}/app.so)
  endif()
  set(ORVAT_DIST_BUILT_IMAGES ${built_images} CACHE INTERNAL "")
  set(stamp ${CMAKE_BINARY_DIR}/dist.stamp)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${depends}
    COMMENT "Laying out ${dir}"
    VERBATIM)
  add_custom_target(dist ALL DEPENDS ${stamp})
endfunction()
