#!/usr/bin/env bash
# Builds giflib for the web page's recorder with Emscripten, once, from Debian's source package
# of the version the native build uses (fetched as scripts/debian-sources.sh does, into ROOT):
# ROOT/prefix/include/gif_lib.h, ROOT/prefix/lib/libgif.a and its licence. Only the encoder's
# files: the page never decodes a GIF.
# Usage: scripts/build-web-libraries.sh ROOT CC AR
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
root=$(realpath -m "$1")
compiler=$2
archiver=$3

apt_dir=$root/apt
sources=$root/sources
prefix=$root/prefix
script="build-web-libraries"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/licences" "$root/build-gif"

# unpack_source BINARY: the unpacked source of a Debian package, as the machine has it.
source "$source_dir/scripts/debian-sources.sh"

giflib=$(unpack_source libgif-dev)
for file in egif_lib gif_err gif_hash gifalloc openbsd-reallocarray; do
  "$compiler" -Oz -c "$giflib/$file.c" -I "$giflib" -o "$root/build-gif/$file.o"
done
rm -f "$prefix/lib/libgif.a"
"$archiver" rcs "$prefix/lib/libgif.a" "$root"/build-gif/*.o
cp "$giflib/gif_lib.h" "$prefix/include/"
cp "$giflib/debian/copyright" "$prefix/licences/giflib.txt"
