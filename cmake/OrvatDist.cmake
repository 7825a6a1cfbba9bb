# The shippable folder, ORVAT_DIST_DIR, laid out as part of the default build
# by the target `dist`: an app folder (OrvatAppFolder.cmake) with orvat.exe.
# Every file in it is shipped, so its stamp lies outside.
#
#   orvat_dist(ENGINE <target|file> PLUGINS <target|file>... APP <target|file>)

# orvat_lean_images()
# Called before any target exists. With the GNU toolchain, every image the
# build links (so everything dist/ ships, and what the tests and benchmarks
# run, which are the same files) is lean: its debug information and symbols
# are moved out right after the link into <image>.debug beside it in the
# build tree, which the image names in a .gnu_debuglink section (with its
# checksum), so a debugger or a crash report still finds it. Carried inside,
# the loader would read it into memory with the code. (The link also lays the
# sections out page-aligned in the file, see CMakeLists.txt, so they can be
# mapped rather than read.) A native Windows toolchain keeps its own
# convention, PDB files beside the images, and nothing changes for it.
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
  cmake_parse_arguments(D "" "ENGINE;APP" "PLUGINS" ${ARGN})
  orvat_app_folder(dist DIR ${ORVAT_DIST_DIR} STAMP ${CMAKE_BINARY_DIR}/dist.stamp
                   EXECUTABLE orvat ENGINE ${D_ENGINE} DLLS ${D_PLUGINS} APP ${D_APP})
endfunction()
