# Cross build for Windows x86-64 with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix, the
# POSIX thread model that std::thread needs), statically linked so that zorbix.exe needs
# no DLL beside it. GMP and MPFR come from ZORBIX_WINDOWS_LIBS (tools/build-libs.sh windows);
# GoogleTest is built from the sources Debian's libgtest-dev ships. The tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(ZORBIX_WINDOWS_LIBS ${CMAKE_CURRENT_LIST_DIR}/../build-windows-libs CACHE PATH
  "Where tools/build-libs.sh windows put GMP and MPFR for Windows")
set(ZORBIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# No link time in the PE header, so that the same sources give the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZORBIX_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
