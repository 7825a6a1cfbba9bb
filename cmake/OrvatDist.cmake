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
  foreach(item orvat ${engine} ${plugins})
    _orvat_testbed_place(${item} ${dir} "")
  endforeach()
  _orvat_testbed_place(${app} ${data} app.so)
  set(stamp ${CMAKE_BINARY_DIR}/dist.stamp)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${depends}
    COMMENT "Laying out ${dir}"
    VERBATIM)
  add_custom_target(dist ALL DEPENDS ${stamp})
endfunction()
