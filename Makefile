# Thin wrapper around CMake: `make run` starts the calculator, `make test` runs every test,
# `make install` installs it. The other platforms' builds and the further checks are in mk/,
# one file each, included at the end (docs/testing.md lists them all).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# No "Entering directory" lines from the builds below, and under `make -s` no progress
# lines of the build either (warnings and errors still show).
MAKEFLAGS += --no-print-directory
SILENT_OUT = $(if $(findstring s,$(firstword $(filter-out --% %=%,$(MAKEFLAGS)))),>/dev/null)

.PHONY: all deps build run test install uninstall clean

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

# Every build folder: this one and those the files in mk/ add to BUILD_DIRS. GMP and MPFR
# for Windows and for the web page (WIN_LIBS, mk/windows.mk; WEB_LIBS, mk/web.mk) and the
# minimal Debian root of the release's checks (MINIMAL_ROOT, mk/release.mk) are kept: they
# take minutes to build and do not change with the code.
BUILD_DIRS =
clean:
	rm -rf $(BUILD) $(BUILD_DIRS)

# The other platforms, one file each, giving only what its build differs in: `make NAME`
# builds it, `make test-NAME` runs its tests there, `make compare-NAME` compares its program
# with the native one. The steps they share are mk/platform.mk, included after them all.
include mk/soft.mk
include mk/ld64.mk
include mk/pselect.mk
include mk/aarch64.mk
include mk/s390x.mk
include mk/windows.mk
include mk/web.mk
include mk/static.mk
include mk/platform.mk

# Targets beyond the platforms, one file each. mk/checks.mk: checks beyond `make test` (the
# sanitizers, fuzzing, benchmarks, the builds without the test libraries and with clang's
# warnings as errors). mk/release.mk: `make release`, the files of a release in dist/, and
# `make test-release`, their checks.
include mk/checks.mk
include mk/release.mk
