#!/bin/sh
# Regenerates every file in dat/ (except CREDITS.md) and data/high.dat from code.
# Needs: cmake, g++, libpng-dev, libjpeg-dev, libvorbis-dev, imagemagick, fonts-play.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${ASSETGEN_BUILD_DIR:-${TMPDIR:-/tmp}/tervik-assetgen}

cmake -S "$here/assetgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null
"$build/assetgen" "$root" "$@"
