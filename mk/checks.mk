# Checks of the native code beyond `make test`, each in a build folder of its own: the
# sanitizers, the fuzz target, the benchmarks, and the two builds that .ci/run adds.
.PHONY: sanitize fuzz bench test-nolibs test-clang
BUILD_DIRS += build-sanitize build-fuzz build-bench build-nolibs build-clang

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
# Benchmark; the start-up benchmark compares the static program (mk/static.mk) with the
# dynamic one of this build.
bench: DEPS_WITH = bench
bench: deps static
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZORBIX_BENCH=ON -DBUILD_TESTING=OFF \
	  -DZORBIX_STATIC_PROGRAM=$(abspath $(static_BUILD))/zorbix
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target run_benchmarks

# Nothing but a compiler, CMake, make and MPFR: with GoogleTest and Google Benchmark hidden,
# `make run` builds and starts the calculator, and `make test` stops naming the missing
# package.
test-nolibs:
	tests/build/without_test_libraries.sh build-nolibs

# clang with warnings as errors, the tests included, and its unit tests (clang compiles the
# x87 reference's inline assembly differently, for one). The build's output is searched as
# well, for the warnings that -Werror leaves as warnings (the linker's).
test-clang: DEPS_WITH = ci
test-clang: deps
	cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS=-Werror >/dev/null
	@cmake --build build-clang -j $(JOBS) >build-clang/build.log 2>&1 \
	  || { cat build-clang/build.log >&2; echo "make test-clang: the clang build failed" >&2; exit 1; }
	@if grep 'warning:' build-clang/build.log; then echo "make test-clang: clang warned" >&2; exit 1; fi
	@echo "make test-clang: clang build without warnings"
	ctest --test-dir build-clang --output-on-failure -j $(JOBS) -LE e2e
