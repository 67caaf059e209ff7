# Windows x86-64: cross-built with mingw-w64, statically linked with GMP and MPFR built from
# Debian's source packages (once, into WIN_LIBS, and kept); its programs run under wine, in
# a wine prefix of the build's own.
PLATFORMS += windows
windows_BUILD ?= build-windows
WIN_LIBS ?= build-windows-libs
# The cross toolchain (posix threads), m4 and dpkg-dev for GMP's and MPFR's sources, wine.
windows_PURPOSE = windows
windows_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DZORBIX_WINDOWS_LIBS=$(abspath $(WIN_LIBS))
# `make windows` builds zorbix.exe alone: a unit test lists its cases by running under wine
# as it is built, which needs the wine prefix that test-windows makes first.
windows_TARGETS = zorbix
windows_ENV = WINEPREFIX=$(abspath $(windows_BUILD))/wineprefix WINEDEBUG=-all
# Every unit test (the POSIX calls' tests have Windows forms). The end-to-end tests drive
# this machine's terminal; e2e-windows runs the console back end on wine's console instead.
windows_CTEST = -LE e2e
# The corpus under wine, whose screens may end their lines in CR LF; then four programs of
# each build save into one file at once, and each build gets SIGINT (under wine the
# console's Ctrl+C event) while it waits for a key.
windows_COMPARE = --wine $(windows_BUILD)/zorbix.exe --concurrent 4 --interrupt

.PHONY: windows-deps windows-libs e2e-windows

windows-deps:
	@tools/install-packages $(windows_PURPOSE)

windows: windows-libs
windows-libs: windows-deps
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WIN_LIBS)

# The wine prefix is made once, before anything runs in it at the same time.
WINE_PREFIX = $(windows_BUILD)/wineprefix/system.reg
$(WINE_PREFIX):
	mkdir -p $(windows_BUILD)
	$(windows_ENV) wineboot --init && $(windows_ENV) wineserver --wait
test-windows compare-windows e2e-windows: $(WINE_PREFIX)

# The console back end end to end: zorbix.exe on wine's console in tmux panes.
e2e-windows: windows
	cmake --build $(windows_BUILD) -j $(JOBS) --target console_state hold_lock control_event resize_console
	$(windows_ENV) JOBS=$(JOBS) python3 tests/windows/test_console.py $(windows_BUILD)/zorbix.exe \
	  $(windows_BUILD)/tests
