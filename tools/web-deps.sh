#!/usr/bin/env bash
# Builds the browser version's libraries with emscripten from Debian's own source packages (SDL2,
# Box2D, FreeType, SDL2_ttf, zlib, libpng, libjpeg-turbo, giflib, libwebp) into a cache folder
# outside the tree, and prints that folder. The folder is named after the emscripten version, the
# source packages' versions and this script, so any change to one of them builds a new one; a
# finished folder is reused. Nothing is downloaded but Debian's source packages.
#
#   prefix=$(tools/web-deps.sh)    # progress on standard error, the prefix on standard output
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/rps-arena/web-deps
packages=(zlib libpng1.6 libjpeg-turbo giflib libwebp freetype libsdl2 libsdl2-ttf box2d)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# Emscripten's JavaScript optimiser needs Debian's node-acorn, which a node outside Debian's does
# not look for by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

say() { echo "web-deps: $*" >&2; }

# The version apt would fetch of a source package.
source_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -n 1; }

versions=$(emcc --version | head -n 1)
for p in "${packages[@]}"; do
  v=$(source_version "$p")
  if [ -z "$v" ]; then
    say "no source package '$p': apt needs deb-src entries (tools/setup.sh adds them)"
    exit 1
  fi
  versions+=" $p=$v"
done
key=$( (echo "$versions"; cat "$0") | sha256sum | cut -c1-16)
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

say "building the browser libraries into $prefix"
work=$cache/src-$key
# Folders of other versions go: one set of libraries is kept.
rm -rf "$cache"/*
mkdir -p "$prefix/include" "$prefix/lib" "$work"
cd "$work"
for p in "${packages[@]}"; do
  say "source of $p"
  apt-get source -qq "$p" >"$work/apt-$p.log" 2>&1 || { cat "$work/apt-$p.log" >&2; exit 1; }
done

# A CMake project of a source folder, configured for emscripten, built and installed in the prefix.
cmake_project() {
  local src=$1; shift
  say "building $(basename "$src")"
  emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$src/configure.log" 2>&1 ||
    { tail -n 30 "$src/configure.log" >&2; return 1; }
  cmake --build "$src/build-web" -j "$jobs" >"$src/build.log" 2>&1 ||
    { tail -n 30 "$src/build.log" >&2; return 1; }
  cmake --install "$src/build-web" >/dev/null
}

zlib_args=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

# zlib and giflib build with plain makefiles (Debian's zlib source has no Windows folder, which
# its CMake file wants): each library is a handful of C files.
c_library() {
  local dir=$1 lib=$2; shift 2
  say "building $(basename "$dir")"
  (
    set -e
    cd "$dir"
    for f in "$@"; do emcc -O2 -DHAVE_UNISTD_H -c "$f.c" -o "$f.o"; done
    emar rcs "$prefix/lib/$lib" "${@/%/.o}"
  )
}
c_library zlib-*/ libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil
cp zlib-*/zlib.h zlib-*/zconf.h "$prefix/include/"
c_library giflib-*/ libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
  openbsd-reallocarray quantize
cp giflib-*/gif_lib.h "$prefix/include/"
cmake_project libpng1.6-*/ "${zlib_args[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
cmake_project libjpeg-turbo-*/ -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE \
  -DUNSIGNED_LONG=4  # its type-size probe reads the wrong figure from emscripten's output
cmake_project libwebp-*/ -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF

# FreeType with libpng, for the colour emoji font's PNG strikes.
cmake_project freetype-*/ "${zlib_args[@]}" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DPNG_LIBRARY="$prefix/lib/libpng.a" -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_project libsdl2-2*/ -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_project libsdl2-ttf-*/ -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_INSTALL=ON -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
cmake_project box2d-*/ -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# The header-only libraries come from their installed Debian packages.
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"

cd "$cache"
rm -rf "$work"
echo "$versions" >"$prefix/.complete"
say "done"
echo "$prefix"
