# Release artefacts. `make release` writes $(DIST)/:
#   zorbix-VERSION.tar.gz                  the source: the tree of the commit (git archive)
#   zorbix-VERSION-x86_64-linux.tar.gz     the static program, manual page, README and the
#                                          documents it links to, licences
#   zorbix-VERSION-aarch64-linux.tar.gz    the same for 64-bit ARM Linux
#   zorbix-VERSION-x86_64-windows.zip      zorbix.exe, README, documents and licences, the
#                                          texts with CRLF line ends
#   zorbix_VERSION_amd64.deb               the Debian package (linked dynamically)
#   SHA256SUMS
# Every program is built afresh in $(RELEASE_BUILD) from the source tarball, so the release
# is the commit whatever the work tree holds. The Linux programs are linked statically as
# in mk/static.mk, the aarch64 and Windows ones take their platforms' CMake options from
# mk/aarch64.mk and mk/windows.mk, the package is the native build's. A release build is not
# a platform of mk/platform.mk all the same: it is configured from the tarball, not the
# work tree, and runs no tests of its own (test-release checks what it gives).
#
# The artefacts are reproducible: the same commit on a machine with the same Debian
# packages gives the same bytes, in any folder and at any time (SOURCE_DATE_EPOCH is the
# commit's time; the compiler writes the paths of $(RELEASE_BUILD) relative; the archives
# are made by tools/release.py). `make test-release` checks them
# (tests/release/test_release.py): a clone released again elsewhere gives the same bytes,
# the static programs run in a minimal Debian root and under qemu, and lintian passes the
# package.

.PHONY: release release-source release-x86_64-linux release-aarch64-linux release-windows \
	release-deb test-release

DIST ?= dist
RELEASE_BUILD ?= build-release
# The minimal Debian root, made once and kept (as WIN_LIBS is): in $(MINIMAL_ROOT)/root,
# with debootstrap's output in $(MINIMAL_ROOT)/debootstrap.log.
MINIMAL_ROOT ?= build-minimal-root
BUILD_DIRS += $(RELEASE_BUILD) $(DIST)
ZORBIX_VERSION := $(shell sed -n 's/^project(zorbix VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)

REL := $(abspath $(RELEASE_BUILD))
REL_SOURCE = $(REL)/zorbix-$(ZORBIX_VERSION)
RELEASE_EPOCH = $(shell git log -1 --format=%ct 2>/dev/null)
# The program alone (no tests), with the build's paths relative and a linker map, from
# which tools/release.py names the libraries linked in. A platform's toolchain file, named
# relative to the source, is the tarball's.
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
# Packs the program $(2) of the build $(1) into the archive $(3) for the platform $(4),
# with the options $(5).
define release_pack
	$(REL_ENV) python3 tools/release.py $(DIST)/$(3) --program $(REL)/$(1)/stage/bin/$(2) \
	  --source $(REL_SOURCE) --map $(REL)/$(1)/zorbix.map --platform "$(4)" $(5)
endef
ARTEFACTS = zorbix-$(ZORBIX_VERSION).tar.gz zorbix-$(ZORBIX_VERSION)-x86_64-linux.tar.gz \
  zorbix-$(ZORBIX_VERSION)-aarch64-linux.tar.gz zorbix-$(ZORBIX_VERSION)-x86_64-windows.zip \
  zorbix_$(ZORBIX_VERSION)_amd64.deb

# The purpose release (git, the aarch64 cross toolchain and libraries, dpkg-dev for the
# package); the Windows toolchain comes with the Windows libraries' step (mk/windows.mk).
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
	$(call release_pack,x86_64-linux,zorbix,zorbix-$(ZORBIX_VERSION)-x86_64-linux.tar.gz,x86-64 Linux,--manual)

release-aarch64-linux: release-source
	$(call release_build,aarch64-linux,-DZORBIX_STATIC=ON $(aarch64_CMAKE))
	$(call release_pack,aarch64-linux,zorbix,zorbix-$(ZORBIX_VERSION)-aarch64-linux.tar.gz,64-bit ARM Linux (aarch64),--manual)

# GMP and MPFR for Windows are built from Debian's sources into WIN_LIBS once and kept
# (windows-libs, mk/windows.mk); the toolchain file links the program statically.
release-windows: release-source windows-libs
	$(call release_build,x86_64-windows,$(windows_CMAKE))
	$(call release_pack,x86_64-windows,zorbix.exe,zorbix-$(ZORBIX_VERSION)-x86_64-windows.zip,Windows x86-64,--libs-from $(abspath $(WIN_LIBS)))

release-deb: release-source
	$(call release_build,deb,)
	cd $(REL)/deb && $(REL_ENV) cpack -G DEB -B $(REL)/deb/cpack $(SILENT_OUT)
	cp $(REL)/deb/cpack/zorbix_$(ZORBIX_VERSION)_amd64.deb $(DIST)/

# The checks of the release (purpose test-release: debootstrap, qemu-user, lintian, wine).
test-release: release
	tools/install-packages test-release
	tools/minimal-root.sh $(MINIMAL_ROOT)
	python3 tests/release/test_release.py --dist $(DIST) --minimal-root $(MINIMAL_ROOT)/root \
	  --win-libs $(abspath $(WIN_LIBS)) --jobs $(JOBS)
