#!/usr/bin/env bash
# GMP and MPFR for a cross build, from Debian's source packages, as static libraries
# installed under OUT:
#   windows  Windows x86-64, cross-built with mingw-w64 (default OUT build-windows-libs/)
#   web      WebAssembly (wasm32), built with emscripten (default OUT build-web-libs/)
# A finished build is kept and reused: the script does nothing when OUT/lib/libmpfr.a is
# already there.
#
# The sources come with `apt-get source` from the Debian archive the machine's apt already
# uses: its deb entries (the first archive and suite) become one deb-src entry in a private
# sources list under OUT/apt, so the machine's own apt configuration and lists stay untouched.
#
# Usage: tools/build-libs.sh windows|web [OUT]
set -euo pipefail

TARGET=${1:-}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$TARGET" in
  windows)
    HOST=x86_64-w64-mingw32
    OUT=$(realpath -m "${2:-build-windows-libs}")
    compiler=$HOST-gcc-posix package=g++-mingw-w64-x86-64-posix
    wrap=()
    ;;
  web)
    HOST=wasm32-emscripten
    OUT=$(realpath -m "${2:-build-web-libs}")
    compiler=emconfigure package=emscripten
    # emconfigure names emscripten's tools to configure; they run with node, which finds
    # their modules here.
    wrap=(emconfigure)
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    ;;
  *)
    echo "usage: $0 windows|web [OUT]" >&2
    exit 2
    ;;
esac

if [ -f "$OUT/lib/libmpfr.a" ] && [ -f "$OUT/lib/libgmp.a" ] && [ -f "$OUT/include/mpfr.h" ]; then
  echo "build-libs: GMP and MPFR already built in $OUT"
  exit 0
fi
command -v "$compiler" >/dev/null || {
  echo "build-libs: $compiler missing: install the Debian package $package" >&2
  exit 1
}

# The archive and suite of the machine's first deb entry (tools/debian-archive.sh).
read -r archive suite keyring < <("$(dirname "$0")/debian-archive.sh") || exit 1

apt_dir=$OUT/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$OUT/src"
options=
[ -n "$keyring" ] && options="[signed-by=$keyring] "
echo "deb-src $options$archive $suite main" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
# Sources unpacked by an earlier run are used again.
if ! ls -d "$OUT"/src/gmp-*/ "$OUT"/src/mpfr4-*/ >/dev/null 2>&1; then
  apt-get "${apt_options[@]}" -qq update
  (cd "$OUT/src" && apt-get "${apt_options[@]}" -qq source gmp mpfr4 >/dev/null)
fi

gmp_src=$(find "$OUT/src" -maxdepth 1 -type d -name 'gmp-*' | head -n1)
mpfr_src=$(find "$OUT/src" -maxdepth 1 -type d -name 'mpfr4-*' | head -n1)
[ -d "$gmp_src" ] && [ -d "$mpfr_src" ] || { echo "build-libs: sources not unpacked" >&2; exit 1; }

# The sources' paths are written relative to OUT (MPFR's assertions name their file), so
# that a program linked with the libraries holds no path of the machine that built them.
cross=(--host=$HOST --prefix="$OUT" --enable-static --disable-shared
  CC=$HOST-gcc-posix CXX=$HOST-g++-posix AR=$HOST-ar RANLIB=$HOST-ranlib STRIP=$HOST-strip
  CPPFLAGS="-ffile-prefix-map=$OUT/=")

# For the web, emconfigure names the tools; GMP has no CPU of its list for wasm32, so it is
# plain C, with the 64-bit limbs that the software real needs, and configure cannot run a
# test program under emcc to learn the double format.
gmp_options=()
if [ "$TARGET" = web ]; then
  cross=(--host=none --prefix="$OUT" --enable-static --disable-shared CPPFLAGS="-ffile-prefix-map=$OUT/=")
  gmp_options=(--disable-assembly limb=longlong gmp_cv_c_double_format="IEEE little endian")
fi
# Debian's GMP source leaves out the manual, which configure and the top Makefile still list.
sed -i 's| doc/Makefile||' "$gmp_src/configure"
sed -i -E '/^SUBDIRS = /s/ doc( |$)/\1/' "$gmp_src/Makefile.in"
rm -rf "$OUT/build-gmp" "$OUT/build-mpfr"
mkdir -p "$OUT/build-gmp" "$OUT/build-mpfr"
(cd "$OUT/build-gmp" && "${wrap[@]}" "$gmp_src/configure" "${cross[@]}" "${gmp_options[@]}" >configure.log \
  && make -j "$JOBS" >make.log && make install >install.log)
(cd "$OUT/build-mpfr" && "${wrap[@]}" "$mpfr_src/configure" "${cross[@]}" --with-gmp="$OUT" >configure.log \
  && make -j "$JOBS" >make.log && make install >install.log)
echo "build-libs: GMP and MPFR for $HOST in $OUT"
