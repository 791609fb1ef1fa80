#!/bin/sh
# Builds the libraries the web build links (SDL2, FreeType, zlib, libpng,
# libjpeg-turbo, libogg, libvorbis, SQLite) for WebAssembly from Debian's
# source packages, into a prefix outside the clone keyed by this script's
# hash (BRISKLANE_WEB_DEPS_PREFIX names another). Does nothing when that
# prefix is complete.
#
#   scripts/web-deps.sh            build what is missing, print the prefix
#   scripts/web-deps.sh --prefix   only print the prefix
#
# BRISKLANE_WEB_DEPS_CACHE picks the cache folder (default
# /var/cache/brisklane when it can be written, else ~/.cache/brisklane).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
hash=$(sha256sum "$here/web-deps.sh" | cut -c1-12)
cache=${BRISKLANE_WEB_DEPS_CACHE:-}
if [ -z "$cache" ]; then
    if mkdir -p /var/cache/brisklane 2>/dev/null && [ -w /var/cache/brisklane ]; then
        cache=/var/cache/brisklane
    else
        cache=${XDG_CACHE_HOME:-$HOME/.cache}/brisklane
    fi
fi
prefix=${BRISKLANE_WEB_DEPS_PREFIX:-$cache/web-deps-$hash}
if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

"$here/setup-web.sh" >&2
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1
mkdir -p "$prefix/lib" "$prefix/include" "$prefix/.stamps"
work=$cache/web-deps-src
mkdir -p "$work"
log=$prefix/build.log
jobs=$(nproc 2>/dev/null || echo 2)

# Every object goes into a program with shared memory, so everything is
# built with threads on.
CFLAGS="-O2 -pthread"
export CFLAGS
export CXXFLAGS="$CFLAGS"
export CPPFLAGS="-I$prefix/include"
export LDFLAGS="-L$prefix/lib -pthread"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$prefix -DCMAKE_PREFIX_PATH=$prefix
-DCMAKE_FIND_ROOT_PATH=$prefix -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-pthread
-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
HOST=--host=wasm32-unknown-emscripten

say() { echo "web-deps: $*" >&2; }

# fetch SOURCE-PACKAGE: unpacks Debian's source into $work/SOURCE-PACKAGE and cds there.
fetch() {
    dir=$work/$1
    if [ ! -d "$dir" ]; then
        rm -rf "$work/dl-$1"
        mkdir -p "$work/dl-$1"
        (cd "$work/dl-$1" && apt-get source --download-only "$1" >>"$log" 2>&1) || {
            say "cannot download the source of $1 (see $log)"
            exit 1
        }
        dpkg-source --no-check -x "$work/dl-$1"/*.dsc "$dir" >>"$log" 2>&1
        rm -rf "$work/dl-$1"
    fi
    cd "$dir"
}

# step NAME FUNCTION: runs the build once, timing it.
step() {
    if [ -f "$prefix/.stamps/$1" ]; then
        return
    fi
    say "building $1"
    start=$(date +%s)
    # In the background, so that the first failing command ends the step.
    "$2" >>"$log" 2>&1 &
    if ! wait $!; then
        say "building $1 failed; the last lines of $log:"
        tail -n 30 "$log" >&2
        exit 1
    fi
    say "$1 took $(( $(date +%s) - start )) s"
    touch "$prefix/.stamps/$1"
}

build_zlib() {
    fetch zlib
    rm -rf build-web && mkdir build-web && cd build-web
    CC=emcc AR=emar RANLIB=emranlib CHOST= ../configure --static --prefix="$prefix"
    emmake make -j"$jobs" libz.a
    emmake make install-libs install-headers 2>/dev/null || {
        cp libz.a "$prefix/lib/" && cp ../zlib.h zconf.h "$prefix/include/"
    }
}

build_libpng() {
    fetch libpng1.6
    rm -rf build-web && mkdir build-web && cd build-web
    emconfigure ../configure $HOST --prefix="$prefix" --disable-shared --enable-static \
        --with-zlib-prefix="$prefix"
    emmake make -j"$jobs" libpng16.la
    emmake make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
        install-pkgconfigDATA install-header-links install-library-links
}

build_freetype() {
    fetch freetype
    rm -rf build-web && mkdir build-web && cd build-web
    # shellcheck disable=SC2086
    emcmake cmake .. -G Ninja $CMAKE_ARGS -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
    cmake --build . -j"$jobs"
    cmake --install .
}

build_libjpeg() {
    fetch libjpeg-turbo
    rm -rf build-web && mkdir build-web && cd build-web
    # shellcheck disable=SC2086
    emcmake cmake .. -G Ninja $CMAKE_ARGS -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR=lib
    cmake --build . -j"$jobs" --target jpeg-static
    mkdir -p "$prefix/lib" && cp libjpeg.a "$prefix/lib/"
    cp jconfig.h ../jerror.h ../jmorecfg.h ../jpeglib.h "$prefix/include/"
}

build_libogg() {
    fetch libogg
    rm -rf build-web && mkdir build-web && cd build-web
    # shellcheck disable=SC2086
    emcmake cmake .. -G Ninja $CMAKE_ARGS -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    cmake --build . -j"$jobs"
    cmake --install .
}

build_libvorbis() {
    fetch libvorbis
    rm -rf build-web && mkdir build-web && cd build-web
    # shellcheck disable=SC2086
    emcmake cmake .. -G Ninja $CMAKE_ARGS -DBUILD_TESTING=OFF \
        -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a" \
        -DOgg_DIR="$prefix/lib/cmake/Ogg"
    cmake --build . -j"$jobs"
    cmake --install .
}

# Only the amalgamation is made by SQLite's build (with the host's compiler
# and tclsh); it is then compiled for the web.
build_sqlite() {
    fetch sqlite3
    rm -rf build-web && mkdir build-web && cd build-web
    ../configure --disable-tcl --disable-readline --disable-load-extension
    make sqlite3.c
    emcc $CFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
        -c sqlite3.c -o sqlite3.o
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

# SDL's own configure spends minutes on checks whose answers its Emscripten
# config header already holds: its sources are compiled against that header.
build_sdl2() {
    fetch libsdl2
    rm -rf build-web && mkdir -p build-web/include/SDL2 build-web/obj
    cp include/*.h build-web/include/SDL2/
    cp include/SDL_config_emscripten.h build-web/include/SDL2/SDL_config.h
    # The common sources and the Emscripten (or dummy) form of each subsystem.
    for d in . atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file \
        filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen \
        locale locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 \
        render/software sensor sensor/dummy stdlib thread thread/pthread timer timer/unix video \
        video/emscripten video/yuv2rgb; do
        ls src/$d/*.c
    done >build-web/sources
    n=0
    : >build-web/objects
    while read -r f; do
        n=$((n + 1))
        echo "build-web/obj/$n.o" >>build-web/objects
        printf 'build-web/obj/%s.o: %s\n\temcc %s -Ibuild-web/include/SDL2 -Iinclude -Isrc -DUSING_GENERATED_CONFIG_H -c $< -o $@\n' \
            "$n" "$f" "$CFLAGS" >>build-web/Makefile
    done <build-web/sources
    printf 'all:' >>build-web/Makefile
    tr '\n' ' ' <build-web/objects >>build-web/Makefile
    echo >>build-web/Makefile
    make -j"$jobs" -f build-web/Makefile all
    rm -f "$prefix/lib/libSDL2.a"
    # shellcheck disable=SC2046
    emar rcs "$prefix/lib/libSDL2.a" $(cat build-web/objects)
    mkdir -p "$prefix/include/SDL2"
    cp build-web/include/SDL2/*.h "$prefix/include/SDL2/"
}

step zlib build_zlib
step libpng build_libpng
step freetype build_freetype
step libjpeg build_libjpeg
step libogg build_libogg
step libvorbis build_libvorbis
step sqlite build_sqlite
step sdl2 build_sdl2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
