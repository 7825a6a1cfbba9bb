# Testbeds: the engine finds its app as data\app.so beside the executable, so
# every scenario gets an app folder of its own (OrvatAppFolder.cmake), with the
# stand-in engine.
#
#   orvat_testbed(<name> EXECUTABLE <target|file> [APP <target|file>]
#                 [DLLS <target|file>...] [OUT_DIR <var>])
#
# lays out ${CMAKE_BINARY_DIR}/testbeds/<name>/ through the custom target
# testbed_<name>. OUT_DIR names a variable that receives the folder's path.
function(orvat_testbed name)
  cmake_parse_arguments(TB "" "EXECUTABLE;APP;OUT_DIR" "DLLS" ${ARGN})
  if(TB_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvat_testbed(${name}): unknown arguments ${TB_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/testbeds/${name})
  set(app)
  if(TB_APP)
    set(app APP ${TB_APP})
  endif()
  orvat_app_folder(testbed_${name} DIR ${dir} EXECUTABLE ${TB_EXECUTABLE}
                   ENGINE flutter_windows DLLS ${TB_DLLS} ${app})
  if(TB_OUT_DIR)
    set(${TB_OUT_DIR} ${dir} PARENT_SCOPE)
  endif()
endfunction()
