#!/usr/bin/env bash
# Cross-builds the libraries the Windows game links, once, into build/windows-libraries/prefix:
# SDL2, zlib, libpng and giflib from Debian's source packages of the versions the native build
# uses, and GoogleTest from Debian's /usr/src/googletest; CLI11 is Debian's headers. The sources
# come as scripts/debian-sources.sh fetches them, through build/windows-libraries/apt. A library
# already built (its stamp file there) is not built again.
# Usage: scripts/build-windows-libraries.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=${1:-$(nproc)}

root=$source_dir/build/windows-libraries
apt_dir=$root/apt
sources=$root/sources
prefix=$root/prefix
toolchain=$source_dir/cmake/windows-toolchain.cmake
host=x86_64-w64-mingw32
script="build-windows-libraries"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/licences"

# unpack_source BINARY: the unpacked source of a Debian package, as the machine has it.
source "$source_dir/scripts/debian-sources.sh"

built() { [ -f "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

# Compiles the named C files of a small library into one static archive in the prefix.
compile_archive() {
  local source=$1 archive=$2 objects=$root/build-${2%.a}
  shift 2
  mkdir -p "$objects"
  for file in "$@"; do
    "$host-gcc-posix" -O2 -c "$source/$file.c" -I "$source" -o "$objects/$file.o"
  done
  rm -f "$prefix/lib/$archive"
  "$host-gcc-ar-posix" rcs "$prefix/lib/$archive" "$objects"/*.o
}

cmake_build() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGRELVIN_WINDOWS_LIBRARIES="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
}

if ! built zlib; then
  echo "Building zlib for Windows"
  zlib=$(unpack_source zlib1g-dev)
  compile_archive "$zlib" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
  cp "$zlib/debian/copyright" "$prefix/licences/zlib.txt"
  mark_built zlib
fi

if ! built libpng; then
  echo "Building libpng for Windows"
  libpng=$(unpack_source libpng-dev)
  cmake_build "$libpng" "$root/build-libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
  cp "$libpng/debian/copyright" "$prefix/licences/libpng.txt"
  mark_built libpng
fi

if ! built giflib; then
  echo "Building giflib for Windows"
  giflib=$(unpack_source libgif-dev)
  compile_archive "$giflib" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray quantize
  cp "$giflib/gif_lib.h" "$prefix/include/"
  cp "$giflib/debian/copyright" "$prefix/licences/giflib.txt"
  mark_built giflib
fi

if ! built sdl2; then
  echo "Building SDL2 for Windows (a few minutes)"
  sdl2=$(unpack_source libsdl2-dev)
  cmake_build "$sdl2" "$root/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cp "$sdl2/debian/copyright" "$prefix/licences/SDL2.txt"
  mark_built sdl2
fi

if ! built googletest; then
  echo "Building GoogleTest for Windows"
  cmake_build /usr/src/googletest "$root/build-googletest" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=OFF
  mark_built googletest
fi

if ! built cli11; then
  cp -r /usr/include/CLI "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  cp /usr/share/doc/libcli11-dev/copyright "$prefix/licences/CLI11.txt"
  mark_built cli11
fi

# The C and C++ runtimes linked into the program: GCC's runtime library exception and
# MinGW-w64's licences.
if ! built runtime; then
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$prefix/licences/GCC-runtime.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$prefix/licences/MinGW-w64.txt" 2>/dev/null ||
    cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$prefix/licences/MinGW-w64.txt"
  mark_built runtime
fi
