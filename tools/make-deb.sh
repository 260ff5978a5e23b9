#!/usr/bin/env bash
# Builds an installable Debian package of the game for /usr in build-deb/ and prints its path.
# Installs what it needs first, as run.sh does: the build packages, and dpkg-dev and file for
# the library dependencies.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-deb"
source "$root/scripts/deps.sh"
tervik_install_deps package >&2
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTERVIK_BUILD_TESTS=OFF -DTERVIK_BUILD_BENCH=OFF -DTERVIK_TEST_PAD=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/tervik_*.deb
