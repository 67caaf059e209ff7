# Thin wrapper around CMake: `make run` starts the calculator, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build run test sanitize fuzz bench install clean

all: build

# Configuring needs no test library: the tests are set up only where theirs are installed.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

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

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every build directory made here and by .ci/run.
clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench build-nolibs build-clang
