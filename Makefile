# Thin wrapper around CMake: `make run` starts the calculator, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps build run test sanitize fuzz bench install clean soft test-soft aarch64 test-aarch64 \
	compare-aarch64 differential no-x87

all: build

# Configuring needs no test library: the tests are set up only where theirs are installed.
$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

# The one library the program links beyond the C++ runtime, GNU MPFR (Debian libmpfr-dev):
# where it is missing and apt-get can install it (as root), it is installed first;
# elsewhere make stops and names the package.
CXX ?= c++
deps:
	@if ! printf '#include <mpfr.h>\n' | $(CXX) -E -x c++ - >/dev/null 2>&1; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "make: GNU MPFR is missing; installing the Debian package libmpfr-dev"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libmpfr-dev >/dev/null; \
	  else \
	    echo "make: zorbix needs GNU MPFR: install the Debian package libmpfr-dev" >&2; exit 1; \
	  fi; \
	fi

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zorbix

# Every test, or a clear stop naming what is missing. A build configured before a test
# library was installed is configured again first, so that it finds the library now.
NOTE = $(BUILD)/tests-not-built.txt
test: build
	@if [ -f $(NOTE) ]; then cmake $(BUILD) >/dev/null && cmake --build $(BUILD) -j $(JOBS); fi
	@if [ -f $(NOTE) ]; then \
	  echo "make test: not every test can be built here:" >&2; sed 's/^/  /' $(NOTE) >&2; exit 1; \
	fi
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake --preset sanitize
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE e2e

# The decoder and the key loop under libFuzzer with the sanitizers, for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBIX_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target key_loop_fuzz
	rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
	./build-fuzz/tests/key_loop_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=build-fuzz/ -dict=tests/fuzz/keys.dict build-fuzz/corpus tests/fuzz/corpus

# The benchmarks in a directory of their own, so that the main build never needs Google
# Benchmark.
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZORBIX_BENCH=ON -DZORBIX_TESTS=OFF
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
	ZORBIX_DIFF_COUNT=$(DIFF_COUNT) ./$(BUILD)/tests/extended_differential_test

# 64-bit ARM: cross-built with Debian's toolchain, the unit tests under qemu-user, and the
# same key-script corpus through both builds.
ARM_BUILD ?= build-aarch64
ARM_SYSROOT ?= /usr/aarch64-linux-gnu
CORPUS_RANDOM ?= 300
aarch64:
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
	  --other "qemu-aarch64 -L $(ARM_SYSROOT) $(ARM_BUILD)/zorbix"

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every build directory made here and by .ci/run.
clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench build-nolibs build-clang $(SOFT_BUILD) $(ARM_BUILD)
