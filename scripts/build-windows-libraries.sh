#!/usr/bin/env bash
# Cross-builds the libraries the Windows game links, once, into build/windows-libraries/prefix:
# SDL2, zlib, libpng and giflib from Debian's source packages of the versions the native build
# uses, and GoogleTest from Debian's /usr/src/googletest; CLI11 is Debian's headers. The sources
# come through an apt configuration of this build's own (build/windows-libraries/apt), a deb-src
# list for the archive the machine's apt already uses; the machine's own apt setup is never
# changed. A library already built (its stamp file there) is not built again.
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
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
  "$sources" "$prefix/include" "$prefix/lib" "$prefix/licences"

# The deb-src list: each Debian "deb" entry of the machine's apt (one-line or deb822 form), as
# "deb-src" of the same address, suites and components.
write_source_list() {
  {
    grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
      2>/dev/null | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          types = ""; uris = ""; suites = ""; components = ""; signed = ""
          for (i = 1; i <= NF; i++) {
            line = $i
            if (line ~ /^#/) continue
            key = line; sub(/:.*/, "", key); value = line; sub(/^[^:]*:[[:space:]]*/, "", value)
            if (key == "Types") types = value
            else if (key == "URIs") uris = value
            else if (key == "Suites") suites = value
            else if (key == "Components") components = value
            else if (key == "Signed-By") signed = value
          }
          if (types !~ /(^| )deb( |$)/ || uris == "") next
          option = signed == "" ? "" : "[signed-by=" signed "] "
          split(uris, uri, " "); split(suites, suite, " ")
          for (u in uri) for (s in suite) print "deb-src " option uri[u] " " suite[s] " " components
        }' "$file"
    done
  } | grep -E 'debian' | sort -u
}

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)

# The lists are read once a run (unpack_source runs in subshells, hence the file).
rm -f "$apt_dir/.lists-read"
fetch_sources() {
  [ -f "$apt_dir/.lists-read" ] && return
  write_source_list >"$apt_dir/sources.list"
  if [ ! -s "$apt_dir/sources.list" ]; then
    echo "build-windows-libraries: no Debian archive in the machine's apt sources" >&2
    exit 1
  fi
  echo "Reading the source lists of: $(awk '{print $(NF-2), $(NF-1)}' "$apt_dir/sources.list" |
    sed -E 's/^\[.*\] //' | tr '\n' ';')"
  apt-get "${apt_options[@]}" -qq update
  touch "$apt_dir/.lists-read"
}

# Unpacks the source package of the Debian package `binary` as the machine has it installed:
# that exact version, else the archive's newest one of the same upstream version. Prints the
# unpacked folder.
unpack_source() {
  local binary=$1 name version upstream folder
  name=$(dpkg-query -W -f='${source:Package}' "$binary")
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  upstream=${version#*:}
  upstream=${upstream%-*}
  folder=$(find "$sources" -maxdepth 1 -type d -name "$name-${upstream%.dfsg*}*" | head -1)
  if [ -n "$folder" ]; then
    echo "$folder"
    return
  fi
  fetch_sources >&2
  # A mirror may lack a version its lists name: the next one of the same upstream version then.
  local candidate
  for candidate in "$version" $(apt-cache "${apt_options[@]}" showsrc "$name" |
    awk '/^Version:/ {print $2}' | sort -rV); do
    local plain=${candidate#*:}
    [ "${plain%-*}" = "$upstream" ] || continue
    if (cd "$sources" && apt-get "${apt_options[@]}" -qq source --download-only \
      "$name=$candidate" >/dev/null 2>&1); then
      [ "$candidate" = "$version" ] ||
        echo "$name: $version is not in the archive; using $candidate (same upstream version)" >&2
      (cd "$sources" && dpkg-source -x --no-check "./${name}_${plain}.dsc" >&2)
      find "$sources" -maxdepth 1 -type d -name "$name-${upstream%.dfsg*}*" | head -1
      return
    fi
  done
  echo "build-windows-libraries: no source of $name $upstream in the archive" >&2
  exit 1
}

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
