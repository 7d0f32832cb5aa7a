# Cross build of brix.exe for 64-bit Windows with Debian's mingw-w64 (GCC 12).
#
# The posix thread model compilers, because the win32 model has no std::thread
# or std::mutex in GCC 12 and the MCP server uses both. Everything is linked
# statically (libstdc++, libgcc, winpthread), so brix.exe is a single file.
#
# BRIX_WINDOWS_DEPS names the folder that scripts/build-windows.sh fills with
# the cross-built libraries, their pkg-config files and CMake packages;
# nothing is taken from the build machine's own library folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIX_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BRIX_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRIX_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

if(NOT BRIX_WINDOWS_DEPS AND DEFINED ENV{BRIX_WINDOWS_DEPS})
  set(BRIX_WINDOWS_DEPS $ENV{BRIX_WINDOWS_DEPS})
endif()
# The checks CMake compiles while configuring read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIX_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${BRIX_MINGW_TRIPLET} ${BRIX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the cross-built libraries.
if(BRIX_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${BRIX_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
