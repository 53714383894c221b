# Cross build for 64-bit Windows with MinGW-w64 (Debian's posix-threads
# variant).  Test programs run through wine (cmake/wine-run.sh), so CTest
# works as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELBROOK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELBROOK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELBROOK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELBROOK_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${VELBROOK_MINGW_PREFIX}-objdump CACHE FILEPATH "objdump for the target")

# Libraries and headers come from the cross root only; programs (clang,
# wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELBROOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each build tree keeps its own wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wine-prefix)
