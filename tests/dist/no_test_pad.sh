#!/usr/bin/env bash
# What players get holds no test pad: none of the files named may contain the word only the test
# pad's code has (the variable that names its FIFO).
# Usage: no_test_pad.sh SOURCE_DIR FILE...
set -uo pipefail
src=$1
shift
marker=TERVIK_TEST_VIRTUAL_PAD
# If the pad stopped using the word, this check would pass on anything: then pick its new one.
grep -qF "\"$marker\"" "$src/src/platform/sdl/virtual_pad.cpp" ||
    { echo "FAIL: the test pad's code no longer names $marker" >&2; exit 1; }
failed=0
for file in "$@"; do
    if [ ! -s "$file" ]; then
        echo "FAIL: $file is missing or empty" >&2
        failed=1
    elif grep -qaF "$marker" "$file"; then
        echo "FAIL: $file holds the test pad (it names $marker)" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "no test pad in: $*"
exit "$failed"
