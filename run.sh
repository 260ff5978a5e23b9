#!/usr/bin/env bash
# Installs what is missing, builds the game (nothing else) and starts it through the same
# launcher an install uses, so scores live in the player's data folder. With --web, builds the
# browser build instead and serves it on 127.0.0.1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
launcher="$root/dist/tervik.sh"

# ./run.sh --web: the browser build, served on this machine only, until Ctrl+C.
if [ "${1:-}" = "--web" ]; then
    "$root/tools/build-web.sh"
    exec node "$root/tools/web-serve.mjs" "$root/build-web/site" "${TERVIK_WEB_PORT:-8080}"
fi

# A missing or read-only data folder is found now, not after minutes of installing and building.
"$launcher" --data-dir >/dev/null

source "$root/scripts/deps.sh"
tervik_install_deps

echo "Building the game in $root/build ..."
cmake --preset release -S "$root" -DTERVIK_BUILD_TESTS=OFF -DTERVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tervik >/dev/null
exec "$launcher"
