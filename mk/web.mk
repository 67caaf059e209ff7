# zorbix in a web page: the engine compiled to WebAssembly with Debian's emscripten, GMP and
# MPFR built for wasm32 from Debian's source packages (once, into WEB_LIBS, and kept), and
# the page put together in WEB_OUT, a static folder that any web server can serve.
#   make web          the page in build-web/
#   make serve-web    serves it on 127.0.0.1 (WEB_PORT) for a look
#   make test-web     the unit tests that need no terminal, under node
#   make compare-web  the key-script corpus through the page's functions under node, against
#                     the native build's piped screens and results files
#   make e2e-web      the page in Debian's headless chromium (playwright-core from npm)
#   make bench-web    the page's figures: load to panel, time per key, bytes transferred
WEB_BUILD ?= build-wasm
WEB_OUT ?= build-web
WEB_LIBS ?= build-web-libs
WEB_PORT ?= 8080
WEB_PROJECT_LINK ?= ../
# Debian's emscripten runs its tools with node, which finds their modules here.
WEB_ENV = NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
WEB_NPM = tests/web/node_modules/.package-lock.json

.PHONY: web-deps web-libs web serve-web test-web compare-web e2e-web-deps e2e-web bench-web

# emscripten, m4 and dpkg-dev for GMP's and MPFR's sources, python3 for the page
# (tools/packages.txt, purpose web): installed where they are missing.
web-deps:
	@if ! command -v emcc >/dev/null || ! command -v m4 >/dev/null || ! command -v dpkg-source >/dev/null \
	    || ! command -v python3 >/dev/null || [ ! -f /usr/src/googletest/CMakeLists.txt ]; then \
	  tools/install-packages web; \
	fi

web-libs: web-deps
	JOBS=$(JOBS) tools/build-libs.sh web $(WEB_LIBS)

$(WEB_BUILD)/CMakeCache.txt: | web-libs
	$(WEB_ENV) cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake -DZORBIX_WEB_LIBS=$(abspath $(WEB_LIBS)) $(SILENT_OUT)

web: web-libs $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target zorbix $(SILENT_OUT)
	python3 tools/web_page.py $(WEB_BUILD) $(WEB_OUT) --project-link '$(WEB_PROJECT_LINK)'

serve-web: web
	@echo "zorbix: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_OUT) $(WEB_PORT)

test-web: web
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) $(SILENT_OUT)
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS) --timeout 300

compare-web: build web
	python3 tests/platform/compare_builds.py --native $(BUILD)/zorbix --random $(CORPUS_RANDOM) \
	  --jobs $(JOBS) --web $(WEB_OUT)

# Debian's chromium (tools/packages.txt, purpose web-e2e) and playwright-core at the version
# of tests/web/package-lock.json, which downloads no browser.
e2e-web-deps:
	@if ! command -v chromium >/dev/null; then tools/install-packages web-e2e; fi
	@if [ ! -f $(WEB_NPM) ] || [ tests/web/package-lock.json -nt $(WEB_NPM) ]; then \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error; \
	fi

e2e-web: web e2e-web-deps build
	node tests/web/e2e.mjs --page $(WEB_OUT) --native $(BUILD)/zorbix

bench-web: web e2e-web-deps
	node bench/web_bench.mjs --page $(WEB_OUT)
