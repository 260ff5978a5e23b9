#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, catalogue and end-to-end tests on
# the release build, then the rules' tests and the soak run again under ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source "$root/scripts/deps.sh"
tervik_install_deps test

jobs="$(nproc)"
cmake --preset release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake --preset asan >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
