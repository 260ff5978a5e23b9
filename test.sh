#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, catalogue, install and end-to-end
# tests on the release build, then the rules' tests and the soak run again under ASan and UBSan,
# then the Windows build's tests, installer and game under Wine, then the browser build and its
# tests in headless Chromium, then the games recorded there and on Windows played on every
# build, then the library cache those two share.
# Every stage runs even when an earlier one failed; the summary at the end names what failed,
# and the exit code is 0 only when everything passed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root" || exit 1
source "$root/scripts/deps.sh"
tervik_install_deps test || exit 1

jobs="$(nproc)"
failed=()
stage() {
    local name=$1
    shift
    echo "== $name"
    "$@" && return 0
    failed+=("$name")
    # ctest (called as "ctest --test-dir DIR ...") keeps the names of the tests that failed:
    # list them in the summary.
    local log=${3:-}/Testing/Temporary/LastTestsFailed.log
    if [ "$1" = ctest ] && [ -f "$log" ]; then
        local t
        while IFS=: read -r _ t; do failed+=("  $t"); done <"$log"
    fi
    return 1
}
# A stage whose build failed has nothing to test: its tests are skipped, the failure reported.
release_build() {
    # The test pad named too: build/ is shared with ./run.sh, which builds the game without it.
    cmake --preset release -DTERVIK_BUILD_TESTS=ON -DTERVIK_BUILD_BENCH=ON -DTERVIK_TEST_PAD=ON \
        >/dev/null &&
        cmake --build build -j"$jobs"
}
asan_build() { cmake --preset asan >/dev/null && cmake --build build-asan -j"$jobs"; }

stage "release build" release_build &&
    stage "release tests" ctest --test-dir build --output-on-failure -j"$jobs"
stage "sanitizer build" asan_build &&
    stage "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j"$jobs"
stage "Debian package" bash tests/dist/package_test.sh "$root"
# The Windows build: libraries from source packages (cached outside the clone), the tests under
# Wine, the installer and the game end to end.
stage "windows" "$root/tools/build-windows.sh" --test
# The browser build: libraries from source packages (cached outside the clone), the rules' tests
# under node, the page played in headless Chromium.
stage "web build and tests" "$root/tools/build-web.sh" --test
# The games played in the browser and on Windows, each played on all three builds.
stage "recordings across systems" bash "$root/tests/replay/across_systems.sh" "$root"
# The library cache those two share: any order of the two builds, and builds at once.
stage "library cache" bash "$root/tests/tools/source_packages_test.sh" "$root"

echo
if [ ${#failed[@]} -eq 0 ]; then
    echo "All stages passed."
    exit 0
fi
echo "Failed stages:"
printf '  %s\n' "${failed[@]}"
echo "(rerun one test with: ctest --test-dir build -R NAME --output-on-failure)"
exit 1
