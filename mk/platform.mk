# The steps every platform shares, written once. A platform is a file mk/NAME.mk, included
# from the Makefile before this one, that adds NAME to PLATFORMS and gives what its build
# differs in:
#
#   NAME_BUILD    its build folder
#   NAME_CMAKE    its CMake options: the toolchain file of a cross build, compiler flags
#   NAME_PURPOSE  the purpose in tools/packages.txt whose packages it needs (empty: none
#                 beyond the native build's)
#   NAME_CTEST    the tests test-NAME runs, as ctest options, and why it leaves any out
#   NAME_COMPARE  how compare-NAME runs its program: compare_builds.py's --other COMMAND
#                 (the program itself, or under qemu-user or node) or --wine PROGRAM.exe
# and only where it needs them:
#   NAME_TARGETS  what `make NAME` builds, when not everything
#   NAME_ENV      the environment of its builds, tests and programs (wine's prefix)
#   NAME_CHECK    a command test-NAME runs after the tests
# A step of its own before configuring (libraries to fetch, say) is a prerequisite it adds
# to NAME; targets of its own (e2e-windows) live in its file.
#
# A cross build's programs, its tests included, run through the emulator that its toolchain
# file gives CMake (CMAKE_CROSSCOMPILING_EMULATOR: qemu-user, wine, node); ctest starts
# them that way by itself.

.PHONY: $(PLATFORMS) $(PLATFORMS:%=test-%) $(PLATFORMS:%=compare-%)

# Each rule below serves every platform (a static pattern rule, `targets: pattern:
# prerequisites`); in its recipe $* is the platform's name, so that $($*_BUILD) is
# aarch64_BUILD for aarch64.

# make NAME: its packages, then configure and build. Configuring runs every time, so that
# changed options (a sysroot, a library folder) take effect; CMake keeps the rest.
$(PLATFORMS): %: deps
	$(if $($*_PURPOSE),@tools/install-packages $($*_PURPOSE))
	cmake -S . -B $($*_BUILD) -DCMAKE_BUILD_TYPE=Release $($*_CMAKE)
	cmake --build $($*_BUILD) -j $(JOBS) $(if $($*_TARGETS),--target $($*_TARGETS))

# make test-NAME: the rest of the build (where `make NAME` built the program alone), then
# the tests. A test that hangs under an emulator ends after five minutes; a platform whose
# tests were not built fails instead of passing with none.
$(PLATFORMS:%=test-%): test-%: %
	$($*_ENV) cmake --build $($*_BUILD) -j $(JOBS)
	$($*_ENV) ctest --test-dir $($*_BUILD) --output-on-failure -j $(JOBS) --timeout 300 \
	  --no-tests=error $($*_CTEST)
	$($*_CHECK)

# make compare-NAME: one corpus of key scripts through a pipe to the native build and to
# NAME's, which must give the same final screens, results files and exit statuses: every
# key sequence of the end-to-end tests and CORPUS_RANDOM random scripts.
CORPUS_RANDOM ?= 300
$(PLATFORMS:%=compare-%): compare-%: build %
	$($*_ENV) python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix \
	  --random $(CORPUS_RANDOM) --jobs $(JOBS) $($*_COMPARE)

BUILD_DIRS += $(foreach platform,$(PLATFORMS),$($(platform)_BUILD))
