# Release artefacts, included by the Makefile. `make release` writes $(DIST)/:
#   zorbix-VERSION.tar.gz                  the source: the tree of the commit (git archive)
#   zorbix-VERSION-x86_64-linux.tar.gz     the static program, manual page, README, licences
#   zorbix-VERSION-aarch64-linux.tar.gz    the same for 64-bit ARM Linux
#   zorbix-VERSION-x86_64-windows.zip      zorbix.exe, README and licences with CRLF line ends
#   zorbix_VERSION_amd64.deb               the Debian package (linked dynamically)
#   SHA256SUMS
# Every program is built afresh in $(RELEASE_BUILD) from the source tarball, so the release
# is the commit whatever the work tree holds. The artefacts are reproducible: the same
# commit on a machine with the same Debian packages gives the same bytes, in any folder and
# at any time (SOURCE_DATE_EPOCH is the commit's time; the compiler writes the paths of
# $(RELEASE_BUILD) relative; the archives are made by tools/release.py).
# `make test-release` checks them (tests/release/test_release.py): two clones released
# again elsewhere give the same bytes, the static programs run in a minimal Debian root
# and under qemu, and lintian passes the package.

.PHONY: release release-source release-x86_64-linux release-aarch64-linux release-windows \
	release-deb test-release static

DIST ?= dist
RELEASE_BUILD ?= build-release
MINIMAL_ROOT ?= build-minimal-root
STATIC_BUILD ?= build-static
ZORBIX_VERSION := $(shell sed -n 's/^project(zorbix VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)

REL := $(abspath $(RELEASE_BUILD))
REL_SOURCE = $(REL)/zorbix-$(ZORBIX_VERSION)
RELEASE_EPOCH = $(shell git log -1 --format=%ct 2>/dev/null)
# The program alone (no tests), with the build's paths relative and a linker map, from
# which tools/release.py names the libraries linked in.
REL_CMAKE = cmake -S $(REL_SOURCE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$(REL)/=" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,-Map=zorbix.map
# SOURCE_DATE_EPOCH reaches the tools that would write the time otherwise (strip writes it
# as the PE header's time).
REL_ENV = umask 022 && SOURCE_DATE_EPOCH=$(RELEASE_EPOCH)
# Configures the build $(1) in $(RELEASE_BUILD) with the CMake options $(2), builds it and
# installs it stripped into its stage/ folder.
define release_build
	$(REL_ENV) $(REL_CMAKE) -B $(REL)/$(1) $(2) $(SILENT_OUT)
	$(REL_ENV) cmake --build $(REL)/$(1) -j $(JOBS) $(SILENT_OUT)
	$(REL_ENV) cmake --install $(REL)/$(1) --strip --prefix $(REL)/$(1)/stage $(SILENT_OUT)
endef
PACK = $(REL_ENV) python3 tools/release.py
ARTEFACTS = zorbix-$(ZORBIX_VERSION).tar.gz zorbix-$(ZORBIX_VERSION)-x86_64-linux.tar.gz \
  zorbix-$(ZORBIX_VERSION)-aarch64-linux.tar.gz zorbix-$(ZORBIX_VERSION)-x86_64-windows.zip zorbix_$(ZORBIX_VERSION)_amd64.deb

release release-source release-x86_64-linux release-aarch64-linux release-windows release-deb: \
  DEPS_WITH = release

release: release-source release-x86_64-linux release-aarch64-linux release-windows release-deb
	cd $(DIST) && sha256sum $(ARTEFACTS) > SHA256SUMS
	@echo "make release: in $(DIST)/:"; cd $(DIST) && ls -l $(ARTEFACTS) SHA256SUMS | awk '{print "  " $$5 "  " $$9}'

# The source tarball, and the tree the programs are built from unpacked from it.
release-source: | deps
	@git rev-parse --verify -q HEAD >/dev/null || { echo "make release: needs a git clone" >&2; exit 1; }
	@if [ -n "$$(git status --porcelain --untracked-files=no)" ]; then \
	  echo "make release: changes not committed are not in the release (it is $$(git rev-parse --short HEAD))" >&2; \
	fi
	rm -rf $(REL) && mkdir -p $(REL) $(DIST)
	git archive --format=tar --prefix=zorbix-$(ZORBIX_VERSION)/ HEAD | gzip -9n > $(DIST)/zorbix-$(ZORBIX_VERSION).tar.gz
	tar -xzf $(DIST)/zorbix-$(ZORBIX_VERSION).tar.gz -C $(REL)

release-x86_64-linux: release-source
	$(call release_build,x86_64-linux,-DZORBIX_STATIC=ON)
	$(PACK) $(DIST)/zorbix-$(ZORBIX_VERSION)-x86_64-linux.tar.gz --program $(REL)/x86_64-linux/stage/bin/zorbix \
	  --source $(REL_SOURCE) --map $(REL)/x86_64-linux/zorbix.map --platform "x86-64 Linux" --manual

release-aarch64-linux: release-source
	$(call release_build,aarch64-linux,-DZORBIX_STATIC=ON -DCMAKE_TOOLCHAIN_FILE=$(REL_SOURCE)/cmake/aarch64-linux-gnu.cmake)
	$(PACK) $(DIST)/zorbix-$(ZORBIX_VERSION)-aarch64-linux.tar.gz --program $(REL)/aarch64-linux/stage/bin/zorbix \
	  --source $(REL_SOURCE) --map $(REL)/aarch64-linux/zorbix.map --platform "64-bit ARM Linux (aarch64)" --manual

# GMP and MPFR for Windows are built from Debian's sources into WIN_LIBS once and kept.
release-windows: release-source
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WIN_LIBS)
	$(call release_build,x86_64-windows,-DZORBIX_STATIC=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(REL_SOURCE)/cmake/x86_64-w64-mingw32.cmake -DZORBIX_WINDOWS_LIBS=$(abspath $(WIN_LIBS)))
	$(PACK) $(DIST)/zorbix-$(ZORBIX_VERSION)-x86_64-windows.zip --program $(REL)/x86_64-windows/stage/bin/zorbix.exe \
	  --source $(REL_SOURCE) --map $(REL)/x86_64-windows/zorbix.map --platform "Windows x86-64" \
	  --libs-from $(abspath $(WIN_LIBS))

release-deb: release-source
	$(call release_build,deb,)
	cd $(REL)/deb && $(REL_ENV) cpack -G DEB -B $(REL)/deb/cpack $(SILENT_OUT)
	cp $(REL)/deb/cpack/zorbix_$(ZORBIX_VERSION)_amd64.deb $(DIST)/

# The checks of the release; the minimal root is made once and kept in $(MINIMAL_ROOT).
test-release: release
	tools/install-packages test-release
	tools/minimal-root.sh $(MINIMAL_ROOT)
	python3 tests/release/test_release.py --dist $(DIST) --minimal-root $(MINIMAL_ROOT) \
	  --win-libs $(abspath $(WIN_LIBS)) --jobs $(JOBS)

# The static program of the work tree, which `make bench` compares with the dynamic one.
static: | deps
	cmake -S . -B $(STATIC_BUILD) -DCMAKE_BUILD_TYPE=Release -DZORBIX_STATIC=ON -DBUILD_TESTING=OFF $(SILENT_OUT)
	cmake --build $(STATIC_BUILD) -j $(JOBS) --target zorbix $(SILENT_OUT)

bench: static
BENCH_CMAKE_FLAGS += -DZORBIX_STATIC_PROGRAM=$(abspath $(STATIC_BUILD))/zorbix

clean: clean-release
.PHONY: clean-release
clean-release:
	rm -rf $(RELEASE_BUILD) $(DIST) $(MINIMAL_ROOT) $(STATIC_BUILD)
