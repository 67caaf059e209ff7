# WebAssembly (wasm32) with Debian's emscripten (package emscripten): the web page's build.
# GMP and MPFR come from ZORBIX_WEB_LIBS (tools/build-libs.sh web); GoogleTest is built from
# the sources Debian's libgtest-dev ships. The tests run under node.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE ZORBIX_EMSCRIPTEN_ROOT
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${ZORBIX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "emscripten not found (em-config EMSCRIPTEN_ROOT): install the Debian package emscripten")
endif()
# Debian's emscripten runs its tools with node, which finds their modules here.
if(NOT DEFINED ENV{NODE_PATH})
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
include(${ZORBIX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(ZORBIX_WEB_LIBS ${CMAKE_CURRENT_LIST_DIR}/../build-web-libs CACHE PATH
  "Where tools/build-libs.sh web put GMP and MPFR for wasm32")
set(ZORBIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
# node 20's fetch cannot read the wasm file beside the loader: the loader reads it itself.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

list(APPEND CMAKE_FIND_ROOT_PATH ${ZORBIX_WEB_LIBS})
