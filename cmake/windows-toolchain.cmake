# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread needs). The libraries come from GRELVIN_WINDOWS_LIBRARIES, the prefix that
# scripts/build-windows-libraries.sh fills; nothing is taken from the machine's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT GRELVIN_WINDOWS_LIBRARIES)
  set(GRELVIN_WINDOWS_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../build/windows-libraries/prefix")
endif()
get_filename_component(GRELVIN_WINDOWS_LIBRARIES "${GRELVIN_WINDOWS_LIBRARIES}" ABSOLUTE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GRELVIN_WINDOWS_LIBRARIES)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${GRELVIN_WINDOWS_LIBRARIES}")
set(CMAKE_PREFIX_PATH "${GRELVIN_WINDOWS_LIBRARIES}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: the program needs no DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# Programs the build itself runs (the icon maker) and the tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
