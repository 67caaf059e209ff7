# Cross build for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu) and
# the arm64 libraries installed through multiarch (libmpfr-dev:arm64, libgtest-dev:arm64).
# The tests run under qemu-user with the sysroot of the cross packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(ZORBIX_ARM_SYSROOT /usr/aarch64-linux-gnu CACHE PATH "The arm64 sysroot that qemu-aarch64 -L is given")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${ZORBIX_ARM_SYSROOT})

# Headers and libraries of the target only (multiarch puts them under the host's /usr with
# the aarch64-linux-gnu directories); programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH / ${ZORBIX_ARM_SYSROOT})
