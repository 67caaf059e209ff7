# Thin wrapper around CMake: `make run` starts the calculator, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# No "Entering directory" lines from the builds below, and under `make -s` no progress
# lines of the build either (warnings and errors still show).
MAKEFLAGS += --no-print-directory
SILENT_OUT = $(if $(findstring s,$(firstword $(filter-out --% %=%,$(MAKEFLAGS)))),>/dev/null)

.PHONY: all deps build run test sanitize fuzz bench install uninstall clean soft test-soft aarch64 test-aarch64 \
	compare-aarch64 differential no-x87 ld64 test-ld64 compare-ld64 s390x test-s390x compare-s390x \
	pselect test-pselect windows-deps windows-libs windows test-windows e2e-windows compare-windows

all: build

# The compiler CMake takes when CXX is not set (make's own default, g++, is not what CMake
# uses).
ifeq ($(origin CXX),default)
CXX = c++
endif

# What the build needs (a C++ compiler, CMake, GNU MPFR) and, for `make test`, what the
# tests need: the Debian packages that tools/packages.txt lists for these purposes are
# installed where they are missing (apt-get as root; otherwise make stops and prints the
# apt-get line). The build's own check runs first, so that another system with the tools
# in place is not asked for Debian packages.
DEPS_WITH =
deps:
	@need=; \
	if ! command -v $(firstword $(CXX)) >/dev/null 2>&1 || ! command -v cmake >/dev/null 2>&1 \
	    || ! printf '#include <mpfr.h>\n' | $(CXX) -E -x c++ - >/dev/null 2>&1; then need=build; fi; \
	if [ -n "$${need}$(DEPS_WITH)" ]; then tools/install-packages $$need $(DEPS_WITH) || exit 1; fi; \
	if ! command -v $(firstword $(CXX)) >/dev/null 2>&1; then \
	  echo "make: the C++ compiler $(CXX) is not installed (Debian package g++), or set CXX" >&2; exit 1; \
	elif ! command -v cmake >/dev/null 2>&1; then \
	  echo "make: CMake is not installed (Debian package cmake)" >&2; exit 1; \
	elif ! printf '#include <mpfr.h>\n' | $(CXX) -E -x c++ - >/dev/null 2>&1; then \
	  echo "make: zorbix needs GNU MPFR, which $(CXX) does not find: install the Debian package libmpfr-dev" >&2; \
	  exit 1; \
	fi

# Configuring needs no test library: the tests are set up only where theirs are installed.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(SILENT_OUT)

# The program and its manual page only; `make test` builds the tests.
build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zorbix compressed_docs $(SILENT_OUT)

run: build
	$(abspath $(BUILD))/zorbix

# Every test, or a clear stop naming what is missing. A build configured before a test
# library was installed is configured again first, so that it finds the library now. The
# last line names every test that was skipped and the packages that would run it.
NOTE = $(BUILD)/tests-not-built.txt
test: DEPS_WITH = test
test: $(BUILD)/CMakeCache.txt
	@if [ -f $(NOTE) ]; then cmake $(BUILD) >/dev/null; fi
	@if [ -f $(NOTE) ]; then \
	  echo "make test: not every test can be built here:" >&2; sed 's/^/  /' $(NOTE) >&2; exit 1; \
	fi
	cmake --build $(BUILD) -j $(JOBS)
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) \
	  --output-junit $(abspath $(BUILD))/ctest-results.xml || status=$$?; \
	python3 tests/skipped_tests.py $(BUILD)/ctest-results.xml tools/packages.txt || status=1; \
	exit $$status

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake --preset sanitize
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE e2e

# The decoder and the key loop under libFuzzer with the sanitizers, for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: DEPS_WITH = fuzz
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBIX_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target key_loop_fuzz
	rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
	./build-fuzz/tests/key_loop_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=build-fuzz/ -dict=tests/fuzz/keys.dict build-fuzz/corpus tests/fuzz/corpus

# The benchmarks in a directory of their own, so that the main build never needs Google
# Benchmark.
bench: DEPS_WITH = bench
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZORBIX_BENCH=ON -DBUILD_TESTING=OFF $(BENCH_CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target run_benchmarks

# The software extended real on x86-64: every unit test with it, and the check that its
# number code holds no x87 instruction.
SOFT_BUILD ?= build-soft
soft:
	cmake -S . -B $(SOFT_BUILD) -DCMAKE_BUILD_TYPE=Release -DZORBIX_SOFT_REAL=ON
	cmake --build $(SOFT_BUILD) -j $(JOBS)

test-soft: soft no-x87
	ctest --test-dir $(SOFT_BUILD) --output-on-failure -j $(JOBS) -LE e2e

no-x87: soft
	tests/platform/check_no_x87.sh $(SOFT_BUILD)/libzorbix_engine.a $(SOFT_BUILD)/zorbix

# The differential test of the software extended real against the x87 with DIFF_COUNT
# random cases per operation.
DIFF_COUNT ?= 15000000
differential: build
	cmake --build $(BUILD) -j $(JOBS) --target extended_differential_test
	ZORBIX_DIFF_COUNT=$(DIFF_COUNT) ./$(BUILD)/tests/extended_differential_test

# 64-bit ARM: cross-built with Debian's toolchain, the unit tests under qemu-user, and the
# same key-script corpus through both builds.
ARM_BUILD ?= build-aarch64
ARM_SYSROOT ?= /usr/aarch64-linux-gnu
CORPUS_RANDOM ?= 300
aarch64: DEPS_WITH = cross-arm64
aarch64: deps
	cmake -S . -B $(ARM_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DZORBIX_ARM_SYSROOT=$(ARM_SYSROOT)
	cmake --build $(ARM_BUILD) -j $(JOBS)

# The unit tests that fork a child process are left out: fork hangs under qemu-user here
# (the ARM program itself goes through pipes in compare-aarch64).
ARM_FORKING_TESTS ?= ProgramOnPipes\.|WriteAll\.WaitsWhileANonBlockingPipeIsFull|TerminalKeys\.(ResizeWhileWaiting|TerminatingSignalWhileWaiting|WaitingAsideEndsOnATerminatingSignal)|ResultsFileTest\.(ConcurrentSaves|ReadOnly|Regression(CutMarkLost|PartRecordLeft)OnFullDisk|FullDisk|RegressionFailedFirstSave|FailedSaveKeepsAnEmpty)
test-aarch64: aarch64
	ctest --test-dir $(ARM_BUILD) --output-on-failure -j $(JOBS) -LE e2e -E '$(ARM_FORKING_TESTS)' --timeout 300

compare-aarch64: build aarch64
	python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix --random $(CORPUS_RANDOM) \
	  --jobs $(JOBS) --other "qemu-aarch64 -L $(ARM_SYSROOT) $(ARM_BUILD)/zorbix"

# A 53-bit long double (as on macOS for Apple Silicon, Windows on ARM, MSVC): on x86-64 the
# compiler's -mlong-double-64 gives one, and the build takes the software extended real by
# itself. Every unit test there, no x87 instruction in it, and the corpus against the native
# build. (The C++ and test libraries stay built for the 80-bit long double; no long double
# reaches them, as the suite's platform.long_double check shows for this build.)
LD64_BUILD ?= build-ld64
ld64:
	cmake -S . -B $(LD64_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-mlong-double-64
	cmake --build $(LD64_BUILD) -j $(JOBS)

test-ld64: ld64
	ctest --test-dir $(LD64_BUILD) --output-on-failure -j $(JOBS) -LE e2e
	tests/platform/check_no_x87.sh $(LD64_BUILD)/libzorbix_engine.a $(LD64_BUILD)/zorbix

compare-ld64: build ld64
	python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix --random $(CORPUS_RANDOM) \
	  --jobs $(JOBS) --other "$(LD64_BUILD)/zorbix"

# A big-endian CPU: 64-bit IBM Z (s390x), cross-built with Debian's g++-s390x-linux-gnu. Its
# MPFR, GMP and GoogleTest come through multiarch where that installs, else unpacked from
# the Debian packages into $(S390X_BUILD)/libs (cmake/s390x-libraries.sh). Every unit test
# runs under qemu-s390x, those that fork included (fork works under qemu-s390x here), and
# the corpus against the native build through the build's emulator script.
S390X_BUILD ?= build-s390x
S390X_SYSROOT ?= /usr/s390x-linux-gnu
s390x: DEPS_WITH = cross-s390x
s390x: deps
	@libs=$$(cmake/s390x-libraries.sh $(abspath $(S390X_BUILD))/libs) && echo "s390x libraries: $$libs" && \
	  case "$$libs" in unpacked*) root=$(abspath $(S390X_BUILD))/libs;; *) root=;; esac && \
	  cmake -S . -B $(S390X_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake -DZORBIX_S390X_SYSROOT=$(S390X_SYSROOT) \
	    -DZORBIX_S390X_LIBS=$$root
	cmake --build $(S390X_BUILD) -j $(JOBS)

test-s390x: s390x
	ctest --test-dir $(S390X_BUILD) --output-on-failure -j $(JOBS) -LE e2e --timeout 300

compare-s390x: build s390x
	python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix --random $(CORPUS_RANDOM) \
	  --jobs $(JOBS) --other "$(S390X_BUILD)/tests/zorbix-emulated"

# The key wait through pselect, the macOS branch, on a system that has ppoll: the program
# built with ZORBIX_FORCE_PSELECT and the end-to-end tests run on it (the unit tests, which
# do not start the program in a terminal, are not built there).
PSELECT_BUILD ?= build-pselect
pselect:
	cmake -S . -B $(PSELECT_BUILD) -DCMAKE_BUILD_TYPE=Release -DZORBIX_FORCE_PSELECT=ON \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build $(PSELECT_BUILD) -j $(JOBS)

test-pselect: pselect
	ctest --test-dir $(PSELECT_BUILD) --output-on-failure -L e2e

# Windows x86-64: cross-built with mingw-w64, statically linked with GMP and MPFR built from
# Debian's source packages (once, into WIN_LIBS, and kept); the unit tests and the
# key-script corpus under wine, in a wine prefix of the build's own; compare-windows also
# has four programs of each build save into one file at once, and sends each build SIGINT
# (under wine the console's Ctrl+C event) while it waits for a key.
WIN_BUILD ?= build-windows
WIN_LIBS ?= build-windows-libs
WINE_ENV = WINEPREFIX=$(abspath $(WIN_BUILD))/wineprefix WINEDEBUG=-all
# The cross toolchain (posix threads), m4 and dpkg-dev for GMP's and MPFR's sources, and
# wine for the tests (tools/packages.txt, purpose windows): installed where they are missing.
windows-deps:
	@if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v m4 >/dev/null \
	    || ! command -v dpkg-source >/dev/null || ! command -v wine >/dev/null; then \
	  tools/install-packages windows; \
	fi

windows-libs: windows-deps
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WIN_LIBS)

$(WIN_BUILD)/CMakeCache.txt: | windows-libs
	cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DZORBIX_WINDOWS_LIBS=$(abspath $(WIN_LIBS))

windows: windows-libs $(WIN_BUILD)/CMakeCache.txt
	cmake --build $(WIN_BUILD) -j $(JOBS) --target zorbix

# The wine prefix is made once, before anything runs in it at the same time.
$(WIN_BUILD)/wineprefix/system.reg:
	mkdir -p $(WIN_BUILD)
	$(WINE_ENV) wineboot --init && $(WINE_ENV) wineserver --wait

test-windows: windows $(WIN_BUILD)/wineprefix/system.reg
	$(WINE_ENV) cmake --build $(WIN_BUILD) -j $(JOBS)
	$(WINE_ENV) ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS) -LE e2e --timeout 300

# The console back end end to end: zorbix.exe on wine's console in tmux panes.
e2e-windows: windows $(WIN_BUILD)/wineprefix/system.reg
	cmake --build $(WIN_BUILD) -j $(JOBS) --target console_state hold_lock control_event resize_console
	$(WINE_ENV) JOBS=$(JOBS) python3 tests/windows/test_console.py $(WIN_BUILD)/zorbix.exe \
	  $(WIN_BUILD)/tests

compare-windows: build windows $(WIN_BUILD)/wineprefix/system.reg
	$(WINE_ENV) python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix --random $(CORPUS_RANDOM) \
	  --wine $(WIN_BUILD)/zorbix.exe --jobs $(JOBS) --concurrent 4 --interrupt

PREFIX ?= /usr/local
# CMake's list of the installed files is kept as $(INSTALLED), which `make uninstall` reads
# (any later install, cpack's too, writes CMake's own list again).
INSTALLED = $(BUILD)/installed-files.txt
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	@cp $(BUILD)/install_manifest.txt $(INSTALLED)

# Removes the files the last `make install` from $(BUILD) put there, and the documentation
# folder and its docs/ once they are empty (docs/ first).
uninstall:
	@if [ ! -f $(INSTALLED) ]; then \
	  echo "make uninstall: no $(INSTALLED): nothing was installed from $(BUILD)" >&2; exit 1; \
	fi
	@while IFS= read -r file || [ -n "$$file" ]; do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then echo "rm $$file"; rm -f -- "$$file" || exit 1; fi; \
	done < $(INSTALLED)
	@sed -n 's|/share/doc/zorbix/docs/[^/]*$$|/share/doc/zorbix/docs|p; s|/share/doc/zorbix/[^/]*$$|/share/doc/zorbix|p' \
	  $(INSTALLED) | sort -ru | \
	  while IFS= read -r dir; do [ ! -d "$$dir" ] || rmdir --ignore-fail-on-non-empty -- "$$dir"; done
	@rm -f $(INSTALLED)

# Every build directory made here and by .ci/run.
clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench build-nolibs build-clang $(SOFT_BUILD) $(ARM_BUILD) \
	  $(LD64_BUILD) $(S390X_BUILD) $(PSELECT_BUILD) $(WIN_BUILD)

include mk/release.mk
