# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (win32 threads flavour, linked
# statically): the unit suite built from the same sources as the shipped 32-bit program, which a
# 64-bit kernel runs under its own wine64 at native speed, without an emulated machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine as an ordinary user, as players run it; the wrapper prepares a
# prefix and, without a display, a virtual one.
# A 64-bit prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/env;TOLVIMAR_WINE_ARCH=win64;${CMAKE_CURRENT_LIST_DIR}/../scripts/wine/as-player;${CMAKE_CURRENT_LIST_DIR}/../scripts/wine/run")
