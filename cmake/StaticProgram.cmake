# ZORBIX_STATIC: the program as one file that needs no library of the system it runs on:
# GMP and MPFR from their static archives (FindMPFR's MPFR_USE_STATIC_LIBS), the C++ runtime
# and, on Linux, the C library linked in, so that `file` calls it statically linked. It is
# not position-independent: a static PIE keeps a dynamic section to relocate itself.
# Included before MPFR is looked for and before any target is made.
option(ZORBIX_STATIC "Link the program statically: GMP, MPFR, the C++ runtime and the C library" OFF)
if(ZORBIX_STATIC)
  set(MPFR_USE_STATIC_LIBS ON)
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  add_link_options(-static)
endif()
