#!/usr/bin/env bash
# The build with nothing but a compiler, CMake, make and MPFR: with GoogleTest and Google
# Benchmark hidden from CMake, `make run` builds and starts the calculator (6*7= typed
# through a pipe shows 42), and `make test` stops with a message naming libgtest-dev.
# Usage: tests/build/without_test_libraries.sh [BUILD_FOLDER]   (default build-nolibs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-nolibs}
nolibs=(BUILD="$build"
  "CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON")

shown=$(printf '6*7=' | make -s run "${nolibs[@]}")
if ! grep -qE '^ +│ │ +42 │ │$' <<<"$shown"; then
  echo "$0: the calculator built without the test libraries did not show 42:" >&2
  echo "$shown" >&2
  exit 1
fi
if make -s test "${nolibs[@]}" >"$build/make-test.log" 2>&1 \
    || ! grep -q 'libgtest-dev' "$build/make-test.log"; then
  echo "$0: make test without GoogleTest did not stop naming libgtest-dev:" >&2
  cat "$build/make-test.log" >&2
  exit 1
fi
echo "$0: built and ran without GoogleTest and Google Benchmark; make test names libgtest-dev"
