#!/usr/bin/env bash
# Builds an installable Debian package of the game for /usr in build-deb/ and prints its path.
# Needs the build dependencies of run.sh and dpkg-dev (for the library dependencies).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-deb"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTERVIK_BUILD_TESTS=OFF -DTERVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/tervik_*.deb
