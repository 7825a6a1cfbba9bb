# Lays out the shippable folder, ORVAT_DIST_DIR, as part of the default build:
#   orvat.exe, flutter_windows.dll (ORVAT_DIST_ENGINE), the plugin libraries
#   (ORVAT_DIST_PLUGINS),
#   data/app.so (ORVAT_DIST_APP, by default the demo app), data/icudtl.dat,
#   data/flutter_assets/
# The folder is emptied first, so nothing stale is shipped.
set(ORVAT_DIST_APP "orvat_demo_app" CACHE STRING "Target or file shipped as data/app.so")
# A build against the real engine and plugins ships their DLLs, not ours.
set(ORVAT_DIST_ENGINE "flutter_windows" CACHE STRING
    "Target or file shipped as flutter_windows.dll")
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
  set(plugins ${ORVAT_DIST_PLUGINS})
  if(NOT plugins)
    set(plugins ${ORVAT_PLUGIN_LIBRARIES})
  endif()
  foreach(item orvat ${ORVAT_DIST_ENGINE} ${plugins})
    _orvat_testbed_place(${item} ${dir} "")
  endforeach()
  if(TARGET ${ORVAT_DIST_APP} OR EXISTS ${ORVAT_DIST_APP})
    _orvat_testbed_place(${ORVAT_DIST_APP} ${data} app.so)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/dist.stamp)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${depends}
    COMMENT "Laying out ${dir}"
    VERBATIM)
  add_custom_target(dist ALL DEPENDS ${stamp})
endfunction()
