#!/usr/bin/env bash
# Builds Tervik for 64-bit Windows on Debian and packs it for players:
#   build-windows/dist/tervik-VERSION-setup.exe   the installer
#   build-windows/dist/tervik-VERSION-win64.zip   the same program unpacked
#
# Usage: tools/build-windows.sh [--deps-only | --test]
#   --deps-only  only install the tools and build the libraries
#   --test       also build the tests and run them under Wine, with one end-to-end run of the
#                installer and the game on a private X server
#
# Debian ships no Windows builds of SDL2, SDL2_mixer, libpng, libjpeg or libvorbis, so they are
# built here from Debian's own source packages, once, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/tervik/windows-KEY
# KEY hashes the source versions, this script and the toolchain file, so a change to any of them
# builds afresh and anything else (a second run, a fresh clone on the same machine) reuses it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=all
case ${1:-} in
'') ;;
--deps-only) mode=deps ;;
--test) mode=test ;;
-h | --help)
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
*)
    echo "usage: $0 [--deps-only | --test]" >&2
    exit 2
    ;;
esac

triple=x86_64-w64-mingw32
toolchain="$root/cmake/windows-x86_64.cmake"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tervik"
jobs="$(nproc)"

say() { printf '[windows %s] %s\n' "$(date +%T)" "$*"; }
die() {
    printf '[windows] %s\n' "$*" >&2
    exit 1
}

# --- Tools ---------------------------------------------------------------------------------------
source "$root/scripts/deps.sh"
tools=(g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-tools
       nasm cmake make pkg-config dpkg-dev googletest nsis zip imagemagick)
[ "$mode" = test ] && tools+=(wine64 wine xvfb xdotool x11-utils x11-xkb-utils)
tervik_install_packages "to build Tervik for Windows" "${tools[@]}"

# --- Debian's source packages --------------------------------------------------------------------
# A private deb-src list beside the cache: the machine's own apt sources stay untouched. The
# archive is the one the machine already installs from.
sources=(libsdl2 libsdl2-mixer libpng1.6 zlib libjpeg-turbo libogg libvorbis)
apt_dir="$cache_root/apt-src"
apt_opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")

write_source_list() {
    local codename uri keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "cannot tell this Debian release's code name from /etc/os-release"
    uri=$(apt-cache policy | awk -v s="$codename/main" '$3 == s && $2 ~ /^[a-z+]+:\/\// { print $2; exit }')
    [ -n "$uri" ] || die "none of this machine's apt sources serves '$codename main'"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    {
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$codename"
        [ -r "$keyring" ] && printf 'Signed-By: %s\n' "$keyring"
    } >"$apt_dir/sources.list.d/tervik-src.sources"
}

# The list is fetched once; --refresh (by deleting $apt_dir) fetches it again.
if ! ls "$apt_dir"/lists/*Sources* >/dev/null 2>&1; then
    say "fetching the list of Debian's source packages"
    write_source_list
    apt-get -q "${apt_opts[@]}" update >"$cache_root/apt-src.log" 2>&1 ||
        die "apt-get update of the source list failed: see $cache_root/apt-src.log"
fi

# What would be downloaded: the .dsc names carry the versions.
source_uris=$(cd /tmp && apt-get -q "${apt_opts[@]}" source --print-uris --only-source "${sources[@]}" 2>&1 | grep "^'") ||
    die "apt-get source cannot find the source packages: ${sources[*]}"
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
gcc_version=$($triple-g++-posix -dumpversion)
key=$({
    awk '{ print $2, $3, $4 }' <<<"$source_uris" | sort
    echo "googletest $gtest_version gcc $gcc_version"
    cat "${BASH_SOURCE[0]}" "$toolchain"
} | sha256sum | cut -c1-16)
prefix="$cache_root/windows-$key"
export TERVIK_WINDOWS_DEPS="$prefix"

build_cmake_package() {
    local name=$1 src=$2
    shift 2
    say "building $name"
    local start=$SECONDS
    nice -n 10 cmake -S "$src" -B "$work/build-$name" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 &&
        nice -n 10 cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        nice -n 10 cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
        die "$name failed to build: see $work/$name.log"
    say "$name built in $((SECONDS - start)) s"
}

build_dependencies() {
    local downloads="$cache_root/sources" dsc
    mkdir -p "$downloads"
    say "downloading the sources of ${sources[*]}"
    (cd "$downloads" && apt-get -q "${apt_opts[@]}" source --download-only --only-source "${sources[@]}") \
        >"$cache_root/download.log" 2>&1 || die "downloading the sources failed: see $cache_root/download.log"

    work=$(mktemp -d "$cache_root/build.XXXXXX")
    # Built in place (the installed CMake and pkg-config files name their folder); the stamp
    # written last tells a finished build from one that was cut short.
    rm -rf "$prefix"
    mkdir -p "$prefix"
    local -A dir=()
    local pkg
    for pkg in "${sources[@]}"; do
        dsc=$(awk -v p="$pkg" '{ gsub("\047", "", $1); n = $2 } n ~ "^" p "_.*\\.dsc$" { print n }' <<<"$source_uris")
        [ -f "$downloads/$dsc" ] || die "missing source package $dsc"
        dpkg-source --no-check -x "$downloads/$dsc" "$work/src-$pkg" >/dev/null 2>&1 ||
            die "cannot unpack $dsc"
        dir[$pkg]="$work/src-$pkg"
    done
    # The licences of what the program links in, shipped beside ours.
    mkdir -p "$prefix/licenses"
    local -A licence=([libsdl2]=LICENSE.txt [libsdl2-mixer]=LICENSE.txt [libpng1.6]=LICENSE
                      [zlib]=README [libjpeg-turbo]=LICENSE.md [libogg]=COPYING [libvorbis]=COPYING)
    for pkg in "${sources[@]}"; do
        cp "${dir[$pkg]}/${licence[$pkg]}" "$prefix/licenses/$pkg.txt" ||
            die "$pkg has no ${licence[$pkg]}"
    done
    # libjpeg-turbo's licence names the IJG's terms, which its README.ijg holds.
    cp "${dir[libjpeg-turbo]}/README.ijg" "$prefix/licenses/libjpeg-turbo-ijg.txt" ||
        die "libjpeg-turbo has no README.ijg"
    local -A dep_name=([libsdl2]=SDL2 [libsdl2-mixer]=SDL2_mixer [libpng1.6]=libpng [zlib]=zlib
                       [libjpeg-turbo]=libjpeg-turbo [libogg]=libogg [libvorbis]=libvorbis)
    : >"$prefix/licenses/VERSIONS.txt"
    for pkg in "${sources[@]}"; do
        awk -v p="$pkg" -v n="${dep_name[$pkg]}" '{ f = $2 } f ~ "^" p "_.*\\.dsc$" {
            sub("^" p "_", "", f); sub("\\.dsc$", "", f); print n ": " f " (Debian source package " p ")" }' \
            <<<"$source_uris" >>"$prefix/licenses/VERSIONS.txt"
    done

    local start=$SECONDS
    # zlib: its CMake wants the resource file that Debian's repack leaves out, so its own
    # configure, static only.
    say "building zlib"
    (cd "${dir[zlib]}" && CHOST=$triple nice -n 10 ./configure --static --prefix="$prefix" &&
        nice -n 10 make -j"$jobs" libz.a && make install) >"$work/zlib.log" 2>&1 ||
        die "zlib failed to build: see $work/zlib.log"
    build_cmake_package libogg "${dir[libogg]}" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    build_cmake_package libvorbis "${dir[libvorbis]}" -DBUILD_TESTING=OFF
    build_cmake_package libpng "${dir[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    build_cmake_package libjpeg-turbo "${dir[libjpeg-turbo]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
    build_cmake_package SDL2 "${dir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL2_DISABLE_UNINSTALL=ON
    build_cmake_package SDL2_mixer "${dir[libsdl2-mixer]}" -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
    build_cmake_package googletest /usr/src/googletest -Dgtest_force_shared_crt=OFF
    say "all libraries built in $((SECONDS - start)) s"

    rm -rf "$work"
    touch "$prefix/.complete"
}

mkdir -p "$cache_root"
exec 9>"$cache_root/windows.lock"
if [ ! -f "$prefix/.complete" ]; then
    # Two builds at once would each take the machine for minutes: the second waits for the first.
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
        cold_start=$SECONDS
        say "building the libraries for Windows into $prefix (once; this takes a while)"
        build_dependencies
        say "libraries ready after $((SECONDS - cold_start)) s"
    fi
    flock -u 9
fi
say "libraries: $prefix"
[ "$mode" = deps ] && exit 0

# --- The game ------------------------------------------------------------------------------------
build_dir="$root/build-windows"
tests=OFF
[ "$mode" = test ] && tests=ON
say "building the game in $build_dir"
nice -n 10 cmake --preset windows -S "$root" -DTERVIK_BUILD_TESTS=$tests >"$build_dir.log" 2>&1 ||
    { tail -n 30 "$build_dir.log" >&2; die "configuring failed (log: $build_dir.log)"; }
nice -n 10 cmake --build "$build_dir" -j"$jobs" >>"$build_dir.log" 2>&1 ||
    { grep -E 'error|Error' "$build_dir.log" | head -n 30 >&2; die "the build failed (log: $build_dir.log)"; }
nice -n 10 cmake --build "$build_dir" --target windows_dist >>"$build_dir.log" 2>&1 ||
    { tail -n 30 "$build_dir.log" >&2; die "packing failed (log: $build_dir.log)"; }
ls -l "$build_dir"/dist/*.exe "$build_dir"/dist/*.zip | awk '{ printf "  %s  %s bytes\n", $NF, $5 }'

[ "$mode" = test ] || exit 0
exec "$root/tests/windows/run.sh" "$build_dir"
