#!/usr/bin/env bash
# Builds Tervik for the browser: installs what is missing (Debian's emscripten and Chromium,
# npm's puppeteer-core for the tests), builds the libraries from Debian's source packages once
# (tools/source-packages.sh with tools/recipes/web.sh, cached outside the clone), then the game
# with the CMake preset "web". The finished site is build-web/site/: index.html and the files it
# loads.
#   tools/build-web.sh             build the site
#   tools/build-web.sh --deps-only only build the libraries
#   tools/build-web.sh --test    build, then run the unit tests under node and the browser tests
#                                (the world table's run serves the site with build/tervik-scores,
#                                which ./test.sh builds first; without it that run fails)
#   tools/build-web.sh --bench   build, then measure the site in headless Chromium (bench/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode=${1:-build}
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tervik"

source "$root/scripts/deps.sh"
tervik_install_deps web

export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
prefix=$("$root/tools/source-packages.sh" web | tail -n 1)
[ "$mode" = --deps-only ] && exit 0

echo "Building the browser build in $root/build-web ..."
nice -n 10 cmake --preset web -DTERVIK_WEB_PREFIX="$prefix" >/dev/null
nice -n 10 cmake --build --preset web -j"$(nproc)"
if [ -f "$root/build-web/site/index.html" ]; then
    echo "The site: $root/build-web/site/"
fi

# The browser tools for tests and benchmarks live beside the libraries, outside the clone;
# Chromium is Debian's, never a download of the tool's own.
browser_tools() {
    local want="puppeteer-core@24.10.2"
    local dir="$cache_root/node-$(sha256sum <<<"$want" | cut -c1-12)"
    if [ ! -d "$dir/node_modules/puppeteer-core" ]; then
        mkdir -p "$dir"
        PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund \
            --loglevel=error "$want" >&2
    fi
    echo "$dir/node_modules"
}

case "$mode" in
build) ;;
--test)
    failed=0
    echo "== web unit tests (node)"
    ctest --preset web -j"$(nproc)" || failed=1
    if [ -f "$root/build-web/site/index.html" ]; then
        echo "== web end-to-end (headless Chromium)"
        NODE_PATH="$(browser_tools):$NODE_PATH" node "$root/tests/web/e2e.mjs" "$root/build-web/site" ||
            failed=1
    else
        echo "web end-to-end: no site was built" >&2
        failed=1
    fi
    exit "$failed"
    ;;
--bench)
    NODE_PATH="$(browser_tools):$NODE_PATH" node "$root/bench/web_bench.mjs" "$root/build-web/site"
    ;;
*)
    echo "usage: tools/build-web.sh [--deps-only|--test|--bench]" >&2
    exit 2
    ;;
esac
