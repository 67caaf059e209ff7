# The web build's program: zorbix.js, the loader, and zorbix.wasm beside it, which the page
# (tools/web_page.py puts it together) and the comparison's runner load. No file system:
# the results file is the page's (src/results/web).
add_executable(zorbix src/start/web/WebMain.cpp)
set(ZORBIX_WEB_EXPORTS _malloc _free)
list(JOIN ZORBIX_WEB_EXPORTS "," ZORBIX_WEB_EXPORTS)
target_link_options(zorbix PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createZorbix -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=${ZORBIX_WEB_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8,HEAPU32,HEAP32)
