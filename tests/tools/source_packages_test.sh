#!/usr/bin/env bash
# The library cache that the Windows and browser builds share: any order of the two, and both at
# once, must work on one cache. Runs in caches of its own, seeded with the libraries this machine
# has already built (so nothing is compiled here), with the source lists fetched afresh.
# Usage: tests/tools/source_packages_test.sh [ROOT]
set -uo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-cache-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The machine's own prefixes, built by the Windows and browser stages before this test.
declare -A built=()
for target in windows web; do
    built[$target]=$("$root/tools/source-packages.sh" "$target" 2>"$work/$target.err" | tail -n 1)
    if [ ! -f "${built[$target]}/.built" ]; then
        echo "no built $target libraries in the machine's cache: $(tail -n 3 "$work/$target.err")" >&2
        exit 1
    fi
done

# new_cache NAME: a cache of its own holding links to the built prefixes and nothing else.
new_cache() {
    local cache="$work/$1"
    mkdir -p "$cache/tervik"
    local target
    for target in windows web; do
        ln -s "${built[$target]}" "$cache/tervik/$(basename "${built[$target]}")"
    done
    echo "$cache"
}

# check NAME TARGET LOG STATUS: the build ended well and took the prefix that was already built.
check() {
    local name=$1 target=$2 log=$3 status=$4
    local want
    want="$(dirname "$log")/tervik/$(basename "${built[$target]}")"
    [ "$status" -eq 0 ] || { fail "$name: exit $status"; tail -n 5 "$log" >&2; return; }
    grep -q "building the libraries" "$log" && fail "$name: built the $target libraries again"
    grep -qF "$want" "$log" || { fail "$name: did not use $want"; tail -n 5 "$log" >&2; }
}

# The order that once failed: the browser's libraries, then Windows', on one cache.
cache=$(new_cache order)
XDG_CACHE_HOME="$cache" "$root/tools/build-web.sh" --deps-only >"$cache/web.log" 2>&1
check "web first" web "$cache/web.log" $?
XDG_CACHE_HOME="$cache" "$root/tools/build-windows.sh" --deps-only >"$cache/windows.log" 2>&1
check "windows second" windows "$cache/windows.log" $?
# And back again, on the lists the first two left.
XDG_CACHE_HOME="$cache" "$root/tools/build-web.sh" --deps-only >"$cache/web2.log" 2>&1
check "web third" web "$cache/web2.log" $?

# Three at once on a new cache: the two ports, and a second Windows build beside the first.
cache=$(new_cache together)
pids=()
for run in web windows windows2; do
    script=build-windows.sh
    [ "$run" = web ] && script=build-web.sh
    XDG_CACHE_HOME="$cache" "$root/tools/$script" --deps-only >"$cache/$run.log" 2>&1 &
    pids+=($!)
done
i=0
for run in web windows windows2; do
    wait "${pids[$i]}"
    check "at once: $run" "${run%2}" "$cache/$run.log" $?
    i=$((i + 1))
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the shared library cache failed" >&2
    exit 1
fi
echo "shared library cache: any order and builds at once work"
