# Cross build for big-endian 64-bit IBM Z Linux (s390x) with Debian's cross toolchain
# (g++-s390x-linux-gnu). The s390x MPFR, GMP and GoogleTest come from the library root
# ZORBIX_S390X_LIBS where cmake/s390x-libraries.sh unpacked them there, else from multiarch.
# The tests run under qemu-user with the toolchain's C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(ZORBIX_S390X_SYSROOT /usr/s390x-linux-gnu CACHE PATH "The s390x C library root that qemu-s390x -L is given")
set(ZORBIX_S390X_LIBS "" CACHE PATH "Library root of unpacked s390x packages (empty or none there: multiarch)")

set(CMAKE_FIND_ROOT_PATH / ${ZORBIX_S390X_SYSROOT})
set(emulator qemu-s390x -L ${ZORBIX_S390X_SYSROOT})
if(ZORBIX_S390X_LIBS AND EXISTS ${ZORBIX_S390X_LIBS}/usr/include/mpfr.h)
  set(libdir ${ZORBIX_S390X_LIBS}/usr/lib/s390x-linux-gnu)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${ZORBIX_S390X_LIBS})
  # gmp.h lies in the triplet's include directory; MPFR's dependency on GMP is resolved at
  # link time from the same root, and at run time through the emulated loader's path.
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${ZORBIX_S390X_LIBS}/usr/include/s390x-linux-gnu")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${libdir}")
  list(APPEND emulator -E LD_LIBRARY_PATH=${libdir})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
