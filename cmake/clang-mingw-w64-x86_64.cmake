# Compiles for Windows x86-64 with Debian's clang, against mingw-w64's headers
# and libraries and the mingw-w64 GCC's C++ library: a second compiler beside
# GCC, so that code only GCC accepts cannot creep into the product
# (scripts/compile-with-clang.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVAT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ORVAT_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${ORVAT_MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${ORVAT_MINGW_PREFIX}-windres)
set(CMAKE_OBJCOPY ${ORVAT_MINGW_PREFIX}-objcopy)

# Clang does not recognise Debian's GCC folder name ("12-posix") as a GCC
# version, so it is told where the C++ library and libgcc are. -Wpedantic:
# language extensions GCC takes quietly (variable-length arrays, designated
# initialisers before C++20) are what another Windows compiler rejects.
execute_process(COMMAND ${ORVAT_MINGW_PREFIX}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE ORVAT_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(ORVAT_GCC_DIR "${ORVAT_LIBGCC}" DIRECTORY)
set(CMAKE_CXX_FLAGS_INIT
    "-stdlib++-isystem ${ORVAT_GCC_DIR}/include/c++ -stdlib++-isystem ${ORVAT_GCC_DIR}/include/c++/${ORVAT_MINGW_PREFIX} -Wpedantic")
# The posix-threads C++ library needs winpthread.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-L${ORVAT_GCC_DIR} -pthread")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${ORVAT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
