# Lays out the shippable folder, ORVAT_DIST_DIR, as part of the default build:
#   orvat.exe, flutter_windows.dll, the plugin libraries,
#   data/app.so (ORVAT_DIST_APP, by default the demo app), data/icudtl.dat,
#   data/flutter_assets/
# The folder is emptied first, so nothing stale is shipped.
set(ORVAT_DIST_APP "orvat_demo_app" CACHE STRING "Target or file shipped as data/app.so")

function(orvat_dist)
  set(dir ${ORVAT_DIST_DIR})
  set(data ${dir}/data)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/flutter_assets
    COMMAND ${CMAKE_COMMAND} -E touch ${data}/icudtl.dat ${data}/flutter_assets/placeholder)
  set(depends)
  foreach(item orvat flutter_windows ${ORVAT_PLUGIN_LIBRARIES})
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
