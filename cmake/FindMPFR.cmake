# Finds GNU MPFR (Debian: libmpfr-dev) and defines the imported target MPFR::MPFR.
#
#   set(MPFR_USE_STATIC_LIBS ON)   # optional: libmpfr.a and libgmp.a where .so files lie beside them
#   find_package(MPFR 4.1 REQUIRED)
#
# Sets MPFR_FOUND, MPFR_VERSION (read from mpfr.h), MPFR_INCLUDE_DIR and MPFR_LIBRARY.
# pkg-config's mpfr module, where pkg-config is installed, only gives hints: the header and
# the library are found either way. A cross build takes none (the host's pkg-config names
# the host's library).
#
# A static libmpfr.a (asked for, or the only one there, as in the Windows build) needs GNU
# GMP after it on the link line: GMP_LIBRARY, static too, is added to the target's
# interface then.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND AND NOT CMAKE_CROSSCOMPILING)
  pkg_check_modules(PC_MPFR QUIET mpfr)
endif()

set(_mpfr_names mpfr)
set(_gmp_names gmp)
if(MPFR_USE_STATIC_LIBS)
  set(_mpfr_names ${CMAKE_STATIC_LIBRARY_PREFIX}mpfr${CMAKE_STATIC_LIBRARY_SUFFIX})
  set(_gmp_names ${CMAKE_STATIC_LIBRARY_PREFIX}gmp${CMAKE_STATIC_LIBRARY_SUFFIX})
  # A library found by an earlier, dynamic configuration is looked for again.
  foreach(_var MPFR_LIBRARY GMP_LIBRARY)
    if(${_var} AND NOT ${_var} MATCHES "${CMAKE_STATIC_LIBRARY_SUFFIX}$")
      unset(${_var} CACHE)
    endif()
  endforeach()
endif()

find_path(MPFR_INCLUDE_DIR mpfr.h HINTS ${PC_MPFR_INCLUDEDIR} ${PC_MPFR_INCLUDE_DIRS})
find_library(MPFR_LIBRARY NAMES ${_mpfr_names} HINTS ${PC_MPFR_LIBDIR} ${PC_MPFR_LIBRARY_DIRS})
set(_mpfr_required MPFR_LIBRARY MPFR_INCLUDE_DIR)
set(_mpfr_static FALSE)
if(MPFR_LIBRARY MATCHES "${CMAKE_STATIC_LIBRARY_SUFFIX}$")
  set(_mpfr_static TRUE)
  find_library(GMP_LIBRARY NAMES ${_gmp_names} HINTS ${PC_MPFR_LIBDIR} ${PC_MPFR_LIBRARY_DIRS})
  list(APPEND _mpfr_required GMP_LIBRARY)
endif()

if(MPFR_INCLUDE_DIR AND EXISTS "${MPFR_INCLUDE_DIR}/mpfr.h")
  file(STRINGS "${MPFR_INCLUDE_DIR}/mpfr.h" MPFR_VERSION_LINE
    REGEX "^#define[ \t]+MPFR_VERSION_STRING[ \t]+\"[^\"]*\"")
  string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" MPFR_VERSION "${MPFR_VERSION_LINE}")
  unset(MPFR_VERSION_LINE)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MPFR
  REQUIRED_VARS ${_mpfr_required}
  VERSION_VAR MPFR_VERSION)

if(MPFR_FOUND AND NOT TARGET MPFR::MPFR)
  add_library(MPFR::MPFR UNKNOWN IMPORTED)
  set_target_properties(MPFR::MPFR PROPERTIES
    IMPORTED_LOCATION "${MPFR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MPFR_INCLUDE_DIR}")
  if(_mpfr_static)
    set_property(TARGET MPFR::MPFR APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${GMP_LIBRARY}")
  endif()
endif()
mark_as_advanced(MPFR_INCLUDE_DIR MPFR_LIBRARY GMP_LIBRARY)
unset(_mpfr_names)
unset(_gmp_names)
unset(_mpfr_required)
unset(_mpfr_static)
