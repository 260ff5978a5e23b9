#!/usr/bin/env bash
# Builds the libraries a port links (SDL2, SDL2_mixer, libpng, zlib, libjpeg-turbo, libogg,
# libvorbis) from Debian's own source packages, once, into a prefix cached outside the clone.
# One pipeline for every port: the private deb-src list, the download, the unpacking, the cache
# key, the lock and the "built" marker live here; a port only brings its recipe of build flags,
# tools/recipes/TARGET.sh.
#
# Usage: tools/source-packages.sh TARGET     (TARGET: windows, web)
# Prints the prefix on its last line; progress goes to stderr.
#        tools/source-packages.sh --header PACKAGE FILE
# A header-only library, nothing to build: unpacks FILE of Debian's source package PACKAGE into
# headers/PACKAGE-VERSION/ in the cache (apart from the ports' prefixes, whose keys it leaves
# alone) and prints that folder on its last line.
#
# The cache (${XDG_CACHE_HOME:-~/.cache}/tervik):
#   apt-src/            the private deb-src list and its package lists (the machine's own apt
#                       sources, lists and caches stay untouched)
#   sources/            the downloaded source packages, shared by every port
#   TARGET-KEY/         a port's prefix; KEY hashes the source versions, the steps here that
#                       build, the recipe and the recipe's toolchain, so any change to how the
#                       libraries are built starts a fresh prefix and anything else reuses it
#   TARGET-KEY/.built   written last: a prefix without it is a build that was cut short
# apt-src/ and sources/ are changed only under sources.lock, a port's prefix only under
# TARGET.lock, so any order of builds, and builds at the same time, work on one cache.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target=${1:-}
header_package=
if [ "$target" = --header ]; then
    [ $# -eq 3 ] || { echo "usage: tools/source-packages.sh --header PACKAGE FILE" >&2; exit 2; }
    header_package=$2 header_file=$3 target=headers
fi
recipe="$root/tools/recipes/$target.sh"
if [ -z "$header_package" ] && { [ -z "$target" ] || [ ! -f "$recipe" ]; }; then
    echo "usage: tools/source-packages.sh TARGET   (one of: $(cd "$root/tools/recipes" && ls | sed 's/\.sh$//' | tr '\n' ' '))" >&2
    exit 2
fi

sources=(libsdl2 libsdl2-mixer libpng1.6 zlib libjpeg-turbo libogg libvorbis)
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tervik"
apt_dir="$cache_root/apt-src"
downloads="$cache_root/sources"
jobs="$(nproc)"

say() { printf '[%s %s] %s\n' "$target" "$(date +%T)" "$*" >&2; }
die() {
    printf '[%s] %s\n' "$target" "$*" >&2
    exit 1
}

# apt-get and apt-cache on the private deb-src list.
apt_src() {
    local tool=$1
    shift
    "$tool" -q -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1 "$@"
}

# The list names the archive the machine already installs from, so no host is written down here.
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
    } >"$apt_dir/sources.list.d/tervik-src.sources.new"
    mv "$apt_dir/sources.list.d/tervik-src.sources.new" "$apt_dir/sources.list.d/tervik-src.sources"
}

# Fetches the lists of source packages afresh (a new point release brings new versions, and so a
# new prefix); offline, the lists of an earlier run still name what to build.
refresh_source_lists() {
    write_source_list
    if ! apt_src apt-get update >"$apt_dir/update.log" 2>&1; then
        ls "$apt_dir"/lists/*Sources* >/dev/null 2>&1 ||
            die "apt-get update of the source list failed: see $apt_dir/update.log"
        say "apt-get update failed; using the source lists of an earlier run"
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

mkdir -p "$cache_root"
exec 8>"$cache_root/sources.lock"
flock 8
refresh_source_lists
if [ -n "$header_package" ]; then
    sources=("$header_package")
    version=$(source_versions | awk '{ print $2 }')
    [ -n "$version" ] || die "the source lists do not name $header_package"
    dir="$cache_root/headers/$header_package-${version#*:}"
    if [ ! -f "$dir/$(basename "$header_file")" ]; then
        say "unpacking $header_file of $header_package $version"
        mkdir -p "$downloads"
        (cd "$downloads" && apt_src apt-get source --download-only --only-source "$header_package") \
            >"$apt_dir/download.log" 2>&1 || die "downloading $header_package failed: see $apt_dir/download.log"
        work=$(mktemp -d "$cache_root/headers-work.XXXXXX")
        dpkg-source --no-check -x "$downloads/${header_package}_${version#*:}.dsc" "$work/src" >/dev/null 2>&1 ||
            { rm -rf "$work"; die "cannot unpack $header_package"; }
        mkdir -p "$dir"
        cp "$work/src/$header_file" "$dir/" && cp "$work/src/LICENSE" "$dir/LICENSE" ||
            { rm -rf "$work"; die "$header_package has no $header_file"; }
        rm -rf "$work"
    fi
    flock -u 8
    echo "$dir"
    exit 0
fi
versions=$(source_versions)
flock -u 8
[ "$(grep -c . <<<"$versions")" -eq ${#sources[@]} ] ||
    die "the source lists do not name every package of: ${sources[*]}"

# build_library NAME COMMAND...: runs one library's build, niced (the machine stays usable
# meanwhile), into $work/NAME.log.
build_library() {
    local name=$1
    shift
    say "building $name"
    local start=$SECONDS
    (renice -n 10 "$BASHPID" >/dev/null && cd "$work" && "$@") >"$work/$name.log" 2>&1 || {
        tail -n 30 "$work/$name.log" >&2
        die "$name failed to build: see $work/$name.log"
    }
    say "$name built in $((SECONDS - start)) s"
    printf '%s %ss\n' "$name" "$((SECONDS - start))" >>"$prefix/times"
}

# cmake_library SOURCE-DIR NAME [ARGS...]: configures, builds and installs a CMake project into
# the prefix, with the recipe's CMake wrapper (recipe_cmake) and arguments (recipe_cmake_args).
recipe_cmake_args=()
cmake_library() {
    local srcdir=$1 name=$2
    shift 2
    local b="$work/build-$name"
    recipe_cmake cmake -S "$srcdir" -B "$b" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        "${recipe_cmake_args[@]}" "$@" &&
        cmake --build "$b" -j"$jobs" &&
        cmake --install "$b"
}

# The recipe defines recipe_id (prints what identifies its toolchain), recipe_cmake (runs a CMake
# configure command for the port) and recipe_build (sets recipe_cmake_args and builds every
# library into $prefix from ${src[PACKAGE]}, with build_library and cmake_library).
# shellcheck source=/dev/null
source "$recipe"
# The key takes the shared steps that build (declare -f prints them without their comments), so
# a change of wording here does not throw away a built cache, a change of how it builds does.
key=$({
    printf '%s\n' "$versions"
    recipe_id
    declare -f build_library cmake_library
    cat "$recipe"
} | sha256sum | cut -c1-16)
prefix="$cache_root/$target-$key"

if [ ! -f "$prefix/.built" ]; then
    # Two builds of one port at once would each take the machine for minutes: the second waits
    # for the first and then finds its prefix built.
    exec 9>"$cache_root/$target.lock"
    flock 9
fi
if [ -f "$prefix/.built" ]; then
    say "libraries: $prefix"
    echo "$prefix"
    exit 0
fi

cold_start=$SECONDS
say "building the libraries into $prefix (once; this takes a while)"
say "downloading the sources of ${sources[*]}"
mkdir -p "$downloads"
flock 8
(cd "$downloads" && apt_src apt-get source --download-only --only-source "${sources[@]}") \
    >"$apt_dir/download.log" 2>&1 || die "downloading the sources failed: see $apt_dir/download.log"
flock -u 8

# Built in place (the installed CMake and pkg-config files name their folder).
rm -rf "$prefix"
mkdir -p "$prefix/licenses"
work=$(mktemp -d "$cache_root/$target-work.XXXXXX")
declare -A src=()
for pkg in "${sources[@]}"; do
    version=$(awk -v p="$pkg" '$1 == p { print $2 }' <<<"$versions")
    dsc="$downloads/${pkg}_${version#*:}.dsc"
    [ -f "$dsc" ] || die "missing source package $dsc"
    dpkg-source --no-check -x "$dsc" "$work/src-$pkg" >/dev/null 2>&1 || die "cannot unpack $dsc"
    src[$pkg]="$work/src-$pkg"
done

# The licences of what a program of the port links in, to ship beside ours, and what was built.
declare -A licence=([libsdl2]=LICENSE.txt [libsdl2-mixer]=LICENSE.txt [libpng1.6]=LICENSE
                    [zlib]=README [libjpeg-turbo]=LICENSE.md [libogg]=COPYING [libvorbis]=COPYING)
declare -A dep_name=([libsdl2]=SDL2 [libsdl2-mixer]=SDL2_mixer [libpng1.6]=libpng [zlib]=zlib
                     [libjpeg-turbo]=libjpeg-turbo [libogg]=libogg [libvorbis]=libvorbis)
: >"$prefix/licenses/VERSIONS.txt"
for pkg in "${sources[@]}"; do
    cp "${src[$pkg]}/${licence[$pkg]}" "$prefix/licenses/$pkg.txt" || die "$pkg has no ${licence[$pkg]}"
    printf '%s: %s (Debian source package %s)\n' "${dep_name[$pkg]}" \
        "$(awk -v p="$pkg" '$1 == p { print $2 }' <<<"$versions")" "$pkg" >>"$prefix/licenses/VERSIONS.txt"
done
# libjpeg-turbo's licence names the IJG's terms, which its README.ijg holds.
cp "${src[libjpeg-turbo]}/README.ijg" "$prefix/licenses/libjpeg-turbo-ijg.txt" ||
    die "libjpeg-turbo has no README.ijg"

recipe_build
printf 'total %ss\n' "$((SECONDS - cold_start))" >>"$prefix/times"
touch "$prefix/.built"
rm -rf "$work"
say "libraries ready after $((SECONDS - cold_start)) s: $prefix"
echo "$prefix"
