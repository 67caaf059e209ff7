# What the web build needs beyond CMakeLists.txt, which includes this file once the engine
# and the program are defined (cmake/wasm32-emscripten.cmake is its toolchain).
#
# The program: zorbix.js, the loader, and zorbix.wasm beside it, which the page
# (tools/web_page.py puts it together) and the comparison's runner load. No file system:
# the results file is the page's (src/results/web).
set(ZORBIX_WEB_EXPORTS _malloc _free)
list(JOIN ZORBIX_WEB_EXPORTS "," ZORBIX_WEB_EXPORTS)
target_link_options(zorbix PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createZorbix -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=${ZORBIX_WEB_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8,HEAPU32,HEAP32)
# The page, put together from the program and the page's files of src/ (tools/web_page.py):
# the target web_page.
set(ZORBIX_WEB_PAGE ${PROJECT_BINARY_DIR}/page CACHE PATH "Where the web page is put together")
set(ZORBIX_WEB_PROJECT_LINK ../ CACHE STRING "The page's link to the project (relative, as the page is hosted)")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB ZORBIX_WEB_PAGE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/web/*.js
  ${PROJECT_SOURCE_DIR}/src/*/web/*.html ${PROJECT_SOURCE_DIR}/src/*/web/*.css
  ${PROJECT_SOURCE_DIR}/src/*/web/*.webmanifest)
# A new folder or link makes the page again: this file changes only with them.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web_page.settings
  CONTENT "${ZORBIX_WEB_PAGE}\n${ZORBIX_WEB_PROJECT_LINK}\n")
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/web_page.stamp
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web_page.py $<TARGET_FILE_DIR:zorbix>
    ${ZORBIX_WEB_PAGE} --project-link ${ZORBIX_WEB_PROJECT_LINK}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/web_page.stamp
  DEPENDS zorbix ${PROJECT_SOURCE_DIR}/tools/web_page.py ${ZORBIX_WEB_PAGE_SOURCES}
    ${PROJECT_BINARY_DIR}/web_page.settings
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${PROJECT_BINARY_DIR}/web_page.stamp)

# The page's functions that the results file calls, wherever the engine is linked.
target_link_options(zorbix_engine INTERFACE
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/src/results/web/library.js")

# The tests (tests/, set up after this file) run under node, on the machine's own files
# (the test data). Their own code is compiled and linked at -O1, which takes a third of the
# time on two cores: the engine they test stays at -O3, and the linker's whole-program
# passes, a quarter of a minute per test at -O3, are the page's own wasm's, which
# compare-web and e2e-web run.
add_compile_options(-O1)
add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -O1)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
