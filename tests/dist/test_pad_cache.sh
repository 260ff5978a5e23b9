#!/usr/bin/env bash
# A build folder configured for the tests and then for the game alone (./test.sh, then ./run.sh
# without naming the option) builds the game without the test pad: the option's cached value
# from the first configuration must not outlive the tests it came with.
# Usage: test_pad_cache.sh SOURCE_DIR SCRATCH_BUILD_DIR
set -uo pipefail
src=$(realpath "$1")
scratch=$2
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
pad() {
    cmake -S "$src" -B "$scratch" -DCMAKE_BUILD_TYPE=Release -DTERVIK_BUILD_BENCH=OFF "$@" \
        >"$scratch.log" 2>&1 || { cat "$scratch.log" >&2; rm -f "$scratch.log"; exit 1; }
    rm -f "$scratch.log"
    sed -n 's/^TERVIK_TEST_PAD:BOOL=//p' "$scratch/CMakeCache.txt"
}
first=$(pad -DTERVIK_BUILD_TESTS=ON)
then=$(pad -DTERVIK_BUILD_TESTS=OFF)
again=$(pad -DTERVIK_BUILD_TESTS=ON -DTERVIK_TEST_PAD=ON)
[ "$first $then $again" = "ON OFF ON" ] || {
    echo "FAIL: the test pad with tests, then without, then asked for again: $first $then $again" >&2
    exit 1
}
echo "test pad: with the tests, never without them, whatever was cached"
