# The program linked statically, as the release's Linux programs are (ZORBIX_STATIC,
# cmake/StaticProgram.cmake): GMP, MPFR, the C++ runtime and the C library in the one file.
# `make static` builds the program alone, which `make bench` compares with the dynamic one.
PLATFORMS += static
static_BUILD ?= build-static
# The end-to-end tests' packages (tmux, python3).
static_PURPOSE = test
static_CMAKE = -DZORBIX_STATIC=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
static_TARGETS = zorbix
# The end-to-end tests: what the static link changes is the C library under the program
# (the terminal, the locale's charset, signals, the results file), and they drive it; the
# engine is the native build's, whose unit tests are not built here. The package tests are
# left out: the Debian package links dynamically, as Debian wants.
static_CTEST = -L e2e -E '^e2e\.test_package'
static_COMPARE = --other $(static_BUILD)/zorbix
