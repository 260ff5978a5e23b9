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
# The libraries (SDL2, SDL2_mixer, libpng, zlib, libjpeg-turbo, libogg, libvorbis, and httplib's
# header) come from tools/source-packages.sh, cached outside the clone; the game's build log is
# build-windows/build.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=all
case ${1:-} in
'') ;;
--deps-only) mode=deps ;;
--test) mode=test ;;
-h | --help)
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
*)
    echo "usage: $0 [--deps-only | --test]" >&2
    exit 2
    ;;
esac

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
# locales: the language test makes the locales Wine takes the display language from; gettext and
# tesseract read back what the game shows in them.
[ "$mode" = test ] && tools+=(wine64 wine xvfb xdotool x11-utils x11-xkb-utils locales gettext
                              tesseract-ocr tesseract-ocr-eng tesseract-ocr-fra tesseract-ocr-ita)
tervik_install_packages "to build Tervik for Windows" "${tools[@]}"

# --- The libraries ------------------------------------------------------------------------------
# Debian ships no Windows builds of them: tools/source-packages.sh builds them from Debian's own
# source packages, once, into a cache outside the clone (tools/recipes/windows.sh has the flags).
prefix=$("$root/tools/source-packages.sh" windows | tail -n 1) || die "the libraries could not be built"
export TERVIK_WINDOWS_DEPS="$prefix"
# The world table's client: httplib is one header, nothing to build.
httplib=$("$root/tools/source-packages.sh" --header cpp-httplib httplib.h | tail -n 1) ||
    die "httplib's header could not be unpacked"
[ "$mode" = deps ] && exit 0

# --- The game ------------------------------------------------------------------------------------
build_dir="$root/build-windows"
tests=OFF
[ "$mode" = test ] && tests=ON
say "building the game in $build_dir"
log="$build_dir/build.log"
mkdir -p "$build_dir"
: >"$log"
nice -n 10 cmake --preset windows -S "$root" -DTERVIK_BUILD_TESTS=$tests \
    -DTERVIK_HTTPLIB_DIR="$httplib" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; die "configuring failed (log: $log)"; }
nice -n 10 cmake --build "$build_dir" -j"$jobs" >>"$log" 2>&1 ||
    { grep -E 'error|Error' "$log" | head -n 30 >&2; die "the build failed (log: $log)"; }
nice -n 10 cmake --build "$build_dir" --target windows_dist >>"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; die "packing failed (log: $log)"; }
ls -l "$build_dir"/dist/*.exe "$build_dir"/dist/*.zip | awk '{ printf "  %s  %s bytes\n", $NF, $5 }'

[ "$mode" = test ] || exit 0
exec "$root/tests/windows/run.sh" "$build_dir"
