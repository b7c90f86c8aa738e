# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs). scripts/build-windows.sh passes PELMARIX_WINDOWS_PREFIX, the folder its
# cross-built SDL libraries are installed in; tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PELMARIX_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PELMARIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELMARIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PELMARIX_MINGW}-windres)

# The prefix may come from the environment too, so that try_compile sees it.
if(NOT PELMARIX_WINDOWS_PREFIX AND DEFINED ENV{PELMARIX_WINDOWS_PREFIX})
  set(PELMARIX_WINDOWS_PREFIX $ENV{PELMARIX_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELMARIX_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${PELMARIX_MINGW} ${PELMARIX_WINDOWS_PREFIX})
# Headers and libraries only from the Windows side; programs (msgfmt, python) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's .pc files, never the host's /usr/lib.
if(PELMARIX_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${PELMARIX_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# The compiler's own runtime goes into each binary: no libgcc or libstdc++ DLL to ship.
# libwinpthread-1.dll (the posix thread model) is shipped beside the game.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Tests (and any step of the build that runs a program it built) run the .exe through Wine, in
# the project's own Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
