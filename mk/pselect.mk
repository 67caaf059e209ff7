# The key wait through pselect, the macOS branch, on a system that has ppoll: the program
# built with ZORBIX_FORCE_PSELECT.
PLATFORMS += pselect
pselect_BUILD ?= build-pselect
# The end-to-end tests' packages (tmux, python3).
pselect_PURPOSE = test
pselect_CMAKE = -DZORBIX_FORCE_PSELECT=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
# The end-to-end tests alone, which start the program in a terminal; the unit tests do not,
# and are not built here.
pselect_CTEST = -L e2e
pselect_COMPARE = --other $(pselect_BUILD)/zorbix
