#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, libpng, zlib, libjpeg-turbo,
# libogg, libvorbis) for WebAssembly from Debian's source packages, into a prefix cached outside
# the clone.
# Prints the prefix on its last line. The cache is keyed by the source versions, the compiler
# and this script, so any change to how the libraries are built starts a fresh prefix, and a
# second run (or a fresh clone on the same machine) only checks and reuses it.
#
# Needs: emscripten, dpkg-dev (dpkg-source), apt-get; tools/build-web.sh installs them.
set -euo pipefail

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tervik"
apt_dir="$cache_root/apt-src"
sources=(libsdl2 libsdl2-mixer libpng1.6 zlib libjpeg-turbo libogg libvorbis)

say() { printf 'web-deps: %s\n' "$*" >&2; }

# Debian's emscripten runs its JavaScript tools with the machine's node; when that node is not
# Debian's, its modules (acorn) are found only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1

# The archive the machine already installs from, so that no host is written down here.
archive_uri() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || return 1
    apt-cache policy | awk -v suite="$codename/main" '$3 == suite && $2 ~ /^https?:/ { print $2; exit }'
}

# apt-get on a private deb-src list: the system's own sources, lists and caches stay untouched.
apt_src() {
    local tool=$1
    shift
    "$tool" -q -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

prepare_source_list() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local uri codename
    uri=$(archive_uri) || true
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    if [ -z "$uri" ]; then
        say "found no Debian archive in the machine's apt sources"
        return 1
    fi
    cat >"$apt_dir/src.sources.new" <<EOF
Types: deb-src
URIs: $uri
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    mv "$apt_dir/src.sources.new" "$apt_dir/src.sources"
    # Offline, the lists of an earlier run still name the versions to build.
    if ! apt_src apt-get update >"$apt_dir/update.log" 2>&1; then
        if ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
            say "apt-get update failed; using the source lists of an earlier run"
        else
            say "apt-get update of the source list failed:"
            tail -n 5 "$apt_dir/update.log" >&2
            return 1
        fi
    fi
}

# One line per source package: "package version".
source_versions() {
    local p
    for p in "${sources[@]}"; do
        apt_src apt-cache showsrc --only-source "$p" 2>/dev/null |
            awk -v p="$p" '$1 == "Version:" { print p, $2; exit }'
    done
}

prepare_source_list
versions=$(source_versions)
if [ "$(wc -l <<<"$versions")" -ne ${#sources[@]} ]; then
    say "the source lists do not name every package: ${sources[*]}"
    exit 1
fi
key=$({
    printf '%s\n' "$versions"
    emcc --version 2>/dev/null | head -n 1
    cat "$self"
} | sha256sum | cut -c1-16)
dir="$cache_root/web-$key"
prefix="$dir/prefix"

if [ -f "$dir/done" ]; then
    say "reusing $dir"
    echo "$prefix"
    exit 0
fi

mkdir -p "$dir/src" "$dir/build" "$prefix"
# Nothing a build writes by a relative path may land in the caller's folder (a clone).
cd "$dir"
printf '%s\n' "$versions" >"$dir/versions"
say "building into $dir (logs in $dir/*.log)"
run_started=$(date +%s)

fetch() {
    local p=$1
    local target="$dir/src/$p"
    [ -d "$target" ] && return 0
    local dl="$dir/src/dl-$p"
    rm -rf "$dl" && mkdir -p "$dl"
    (cd "$dl" && apt_src apt-get source --download-only --only-source "$p" >>"$dir/fetch.log" 2>&1)
    dpkg-source --no-check -x "$dl"/*.dsc "$target.tmp" >>"$dir/fetch.log" 2>&1
    mv "$target.tmp" "$target"
    rm -rf "$dl"
}

emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
cmake_lib() {
    local name=$1 srcdir=$2
    shift 2
    local b="$dir/build/$name"
    rm -rf "$b"
    nice -n 10 emcmake cmake -S "$srcdir" -B "$b" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        "$emulator" "$@"
    nice -n 10 cmake --build "$b" -j"$(nproc)"
    cmake --install "$b"
}

build_zlib() {
    local s="$dir/src/zlib"
    # zlib's CMake wants a resource file Debian's repacked source lacks; its configure serves.
    (cd "$s" && CFLAGS=-O2 nice -n 10 emconfigure ./configure --static --prefix="$prefix" &&
        nice -n 10 emmake make -j"$(nproc)" libz.a && emmake make install)
}
build_libpng() {
    cmake_lib libpng "$dir/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DSKIP_INSTALL_PROGRAMS=ON \
        -DSKIP_INSTALL_EXECUTABLES=ON
}
build_libjpeg() {
    # libjpeg-turbo takes a relative library folder as relative to the working folder.
    cmake_lib libjpeg "$dir/src/libjpeg-turbo" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF \
        -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
}
build_sdl2() {
    cmake_lib sdl2 "$dir/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_mixer() {
    local s="$dir/src/libsdl2-mixer"
    cmake_lib mixer "$s" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VENDORED=OFF
}
# The effects are decoded by the game itself, with libvorbisfile as on the desktop; the mixer
# streams the music with its own decoder.
build_libogg() {
    cmake_lib libogg "$dir/src/libogg" -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
}
build_libvorbis() {
    cmake_lib libvorbis "$dir/src/libvorbis" -DOGG_ROOT="$prefix"
}

# Each library keeps its stamp, so a build stopped half-way resumes with the next library.
step() {
    local name=$1 pkg=$2
    [ -f "$dir/stamp-$name" ] && return 0
    local t0
    t0=$(date +%s)
    say "$name ..."
    fetch "$pkg"
    if ! "build_$name" >"$dir/$name.log" 2>&1; then
        say "$name failed; the end of $dir/$name.log:"
        tail -n 30 "$dir/$name.log" >&2
        exit 1
    fi
    local took=$(($(date +%s) - t0))
    printf '%s %ss\n' "$name" "$took" >>"$dir/times"
    say "$name done in ${took}s"
    touch "$dir/stamp-$name"
}

step zlib zlib
step libpng libpng1.6
step libjpeg libjpeg-turbo
step sdl2 libsdl2
step mixer libsdl2-mixer
step libogg libogg
step libvorbis libvorbis
rm -rf "$dir/src" "$dir/build"
printf 'total %ss\n' "$(($(date +%s) - run_started))" >>"$dir/times"
touch "$dir/done"
say "libraries ready in $(($(date +%s) - run_started))s"
echo "$prefix"
