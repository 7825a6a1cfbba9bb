# What this machine lacks (the engine's embedding, the plugin libraries, the
# app) is stood in for by our own libraries (standin/). A build against the
# real ones turns ORVAT_STANDINS off and names the real files instead.
#
#   orvat_real_or_standin(<variable> <cache entry> <description> [STANDIN <target>...])
#
# Declares the cache entry that names the real file(s) and sets <variable> to
# what it names; left empty, to the STANDIN targets. Without stand-ins an
# empty entry stops the configuration, saying which one to set.
function(orvat_real_or_standin variable entry description)
  cmake_parse_arguments(R "" "" "STANDIN" ${ARGN})
  set(${entry} "" CACHE STRING "${description} (default: the stand-in)")
  if(NOT "${${entry}}" STREQUAL "")
    set(${variable} "${${entry}}" PARENT_SCOPE)
  elseif(ORVAT_STANDINS)
    set(${variable} "${R_STANDIN}" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "ORVAT_STANDINS is OFF: set ${entry} to the real file(s)")
  endif()
endfunction()
