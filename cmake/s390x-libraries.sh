#!/usr/bin/env bash
# The s390x libraries of the big-endian cross build (GNU MPFR, GMP, GoogleTest), into a
# library root of the build: ROOT/usr/include and ROOT/usr/lib/s390x-linux-gnu.
#
# Through multiarch where it works (libmpfr-dev:s390x and the others installed beside the
# host's packages, as for arm64): the libraries are then the host's /usr/lib/s390x-linux-gnu,
# and ROOT is removed (the toolchain file takes ROOT wherever it holds the libraries). Where
# it does not (the s390x libc6 of the archive cannot match the host's, for one), the Debian
# packages are fetched with apt-get download and unpacked into ROOT with dpkg -x, without
# installing anything. The C library and libstdc++ are the cross toolchain's
# (g++-s390x-linux-gnu, /usr/s390x-linux-gnu).
# Usage: s390x-libraries.sh ROOT        Prints "multiarch" or "unpacked ROOT".
set -euo pipefail
root=${1:?usage: $0 ROOT}
packages=(libmpfr-dev libmpfr6 libgmp-dev libgmp10 libgmpxx4ldbl libgtest-dev)
multiarch=("${packages[@]/%/:s390x}")

if dpkg -s "${multiarch[@]}" >/dev/null 2>&1; then
  rm -rf "$root"
  echo multiarch
  exit 0
fi
if [ -f "$root/usr/include/mpfr.h" ] && [ -f "$root/usr/lib/s390x-linux-gnu/libgtest.a" ]; then
  echo "unpacked $root"
  exit 0
fi
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx s390x || dpkg --add-architecture s390x
  apt-get update -qq >/dev/null 2>&1 || true
  if apt-get install -y -qq --no-remove -o DPkg::Lock::Timeout=600 "${multiarch[@]}" >/dev/null 2>&1; then
    rm -rf "$root"
    echo multiarch
    exit 0
  fi
  echo "s390x-libraries: multiarch install failed; unpacking the packages instead" >&2
fi
command -v apt-get >/dev/null || { echo "s390x-libraries: apt-get is needed" >&2; exit 1; }
debs="$root.debs"
rm -rf "$root" "$debs"
mkdir -p "$root" "$debs"
# apt-get download writes into the current directory.
(cd "$debs" && apt-get download -qq "${multiarch[@]}" 2>/dev/null)
for deb in "$debs"/*.deb; do dpkg -x "$deb" "$root"; done
rm -rf "$debs"
[ -f "$root/usr/include/mpfr.h" ] || { echo "s390x-libraries: no mpfr.h in $root" >&2; exit 1; }
echo "unpacked $root"
