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

# The game keeps its high scores under HOME (or XDG_DATA_HOME): without either there is nowhere
# to play, which is better said now than after minutes of installing and building. Whether the
# folder can be written the game itself tells when it starts.
if [ -z "${HOME:-}" ] && [ -z "${XDG_DATA_HOME:-}" ]; then
    echo "tervik: neither HOME nor XDG_DATA_HOME is set, so there is no folder for the high scores." >&2
    exit 1
fi

source "$root/scripts/deps.sh"
tervik_install_deps

echo "Building the game in $root/build ..."
# Every option that decides what is in the program is named: build/ is shared with ./test.sh,
# whose test pad must not reach the game.
cmake --preset release -S "$root" -DTERVIK_BUILD_TESTS=OFF -DTERVIK_BUILD_BENCH=OFF \
    -DTERVIK_TEST_PAD=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tervik >/dev/null
exec "$launcher"
