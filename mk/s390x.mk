# A big-endian CPU: 64-bit IBM Z Linux (s390x), cross-built with Debian's
# g++-s390x-linux-gnu; its programs run under qemu-user with the toolchain's C library.
PLATFORMS += s390x
s390x_BUILD ?= build-s390x
s390x_SYSROOT ?= /usr/s390x-linux-gnu
s390x_PURPOSE = cross-s390x
# Its MPFR, GMP and GoogleTest come through multiarch where that installs, else unpacked
# from the Debian packages into s390x_BUILD/libs, which the toolchain file takes where it
# holds them (cmake/s390x-libraries.sh).
s390x_LIBS = $(abspath $(s390x_BUILD))/libs
s390x_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake \
  -DZORBIX_S390X_SYSROOT=$(s390x_SYSROOT) -DZORBIX_S390X_LIBS=$(s390x_LIBS)
# Every unit test, those that fork included (fork works under qemu-s390x here). The
# end-to-end tests drive this machine's terminal; compare-s390x types their keys instead.
s390x_CTEST = -LE e2e
# Through the build's own script for its emulator, which knows where the libraries lie.
s390x_COMPARE = --other $(s390x_BUILD)/tests/zorbix-emulated

.PHONY: s390x-libs
s390x: s390x-libs
s390x-libs:
	@libs=$$(cmake/s390x-libraries.sh $(s390x_LIBS)) && echo "s390x libraries: $$libs"
