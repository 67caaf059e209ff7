# zorbix in a web page: the engine compiled to WebAssembly with Debian's emscripten, GMP and
# MPFR built for wasm32 from Debian's source packages (once, into WEB_LIBS, and kept), and
# the page put together in WEB_OUT, a static folder that any web server can serve as it is
# (cmake/web.cmake). Its programs, the tests, run under node.
PLATFORMS += web
web_BUILD ?= build-wasm
WEB_OUT ?= build-web
WEB_LIBS ?= build-web-libs
# The page's link to the project, relative, as the page is hosted.
WEB_PROJECT_LINK ?= ../
# emscripten, m4 and dpkg-dev for GMP's and MPFR's sources, python3 for the page,
# libgtest-dev's sources for the tests.
web_PURPOSE = web
web_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
  -DZORBIX_WEB_LIBS=$(abspath $(WEB_LIBS)) -DZORBIX_WEB_PAGE=$(abspath $(WEB_OUT)) \
  '-DZORBIX_WEB_PROJECT_LINK=$(WEB_PROJECT_LINK)'
# `make web` builds the page alone: its script and wasm, and the folder.
web_TARGETS = zorbix web_page
# Debian's emscripten runs its tools with node, which finds their modules here.
web_ENV = NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
# Every unit test that needs no terminal (the *_posix_test and *_win32_test ones are not
# built, nor the results file's tests of a file system) and the web back end's own. The
# end-to-end tests drive this machine's terminal; e2e-web runs the page in a browser.
web_CTEST = -LE e2e
# The corpus through the page's own functions under node (tests/web/run_keys.mjs), as the
# browser's key events.
web_COMPARE = --web $(WEB_OUT)
BUILD_DIRS += $(WEB_OUT)

.PHONY: web-deps web-libs serve-web e2e-web-deps e2e-web bench-web

web-deps:
	@tools/install-packages $(web_PURPOSE)

web: web-libs
web-libs: web-deps
	JOBS=$(JOBS) tools/build-libs.sh web $(WEB_LIBS)

# The page on 127.0.0.1 for a look.
WEB_PORT ?= 8080
serve-web: web
	@echo "zorbix: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_OUT) $(WEB_PORT)

# Debian's chromium (purpose web-e2e) and playwright-core at the version of
# tests/web/package-lock.json, which downloads no browser.
WEB_NPM = tests/web/node_modules/.package-lock.json
e2e-web-deps:
	@tools/install-packages web-e2e
	@if [ ! -f $(WEB_NPM) ] || [ tests/web/package-lock.json -nt $(WEB_NPM) ]; then \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error; \
	fi

# The page in headless chromium, against the native program's results file for the same keys.
e2e-web: web e2e-web-deps build
	node tests/web/e2e.mjs --page $(WEB_OUT) --native $(BUILD)/zorbix

# The page's figures: load to panel, time per key, bytes transferred (docs/benchmarks.md).
bench-web: web e2e-web-deps
	node bench/web_bench.mjs --page $(WEB_OUT)
