# A 53-bit long double (as on macOS for Apple Silicon, Windows on ARM, MSVC): on x86-64 the
# compiler's -mlong-double-64 gives one, and the build takes the software extended real by
# itself. (The C++ and test libraries stay built for the 80-bit long double; no long double
# reaches them, as the suite's platform.long_double check shows for this build.)
PLATFORMS += ld64
ld64_BUILD ?= build-ld64
ld64_CMAKE = -DCMAKE_CXX_FLAGS=-mlong-double-64
# As in soft: the end-to-end tests are left out, and compare-ld64 types their keys into this
# build through a pipe.
ld64_CTEST = -LE e2e
ld64_CHECK = tests/platform/check_no_x87.sh $(ld64_BUILD)/libzorbix_engine.a $(ld64_BUILD)/zorbix
ld64_COMPARE = --other $(ld64_BUILD)/zorbix
