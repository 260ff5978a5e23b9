#!/usr/bin/env bash
# Installs what is missing, builds the game (nothing else) and starts it through the same
# launcher an install uses, so scores live in the player's data folder. With --web, builds the
# browser build instead and serves it on 127.0.0.1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
launcher="$root/dist/tervik.sh"

# ./run.sh --web: the browser build with the world table, served by the score server on this
# machine only, until Ctrl+C. The table is kept in SQLite in the player's data folder.
if [ "${1:-}" = "--web" ]; then
    "$root/tools/build-web.sh"
    source "$root/scripts/deps.sh"
    tervik_install_deps
    echo "Building the score server in $root/build ..."
    cmake --preset release -S "$root" -DTERVIK_BUILD_TESTS=OFF -DTERVIK_BUILD_BENCH=OFF \
        -DTERVIK_TEST_PAD=OFF >/dev/null
    # The server is built only where CMake found its libraries.
    if ! grep -qx 'tervik_server_libs_FOUND:INTERNAL=1' "$root/build/CMakeCache.txt"; then
        echo "tervik: the score server cannot be built: its libraries (scripts/deps.sh names" \
             "them: cpp-httplib, SQLite, PostgreSQL's libpq, OpenSSL's libcrypto, zlib," \
             "nlohmann-json) are not all installed." >&2
        exit 1
    fi
    cmake --build "$root/build" -j"$(nproc)" --target tervik-scores >/dev/null
    # As the game finds its folder: XDG_DATA_HOME when it is an absolute path, else under HOME;
    # with neither, beside the browser build.
    if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
        data="$XDG_DATA_HOME/tervik-scores"
    elif [ -n "${HOME:-}" ]; then
        data="$HOME/.local/share/tervik-scores"
    else
        data="$root/build-web/tervik-scores"
    fi
    mkdir -p "$data"
    port=${TERVIK_WEB_PORT:-8080}
    # A port in use already: any free one (the server names it).
    if (: </dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
        echo "tervik: port $port is in use; taking a free one"
        port=0
    fi
    echo "The game and its world table (kept in $data), at the address on the next line:"
    exec "$root/build/tervik-scores" --listen "127.0.0.1:$port" --data "$data" \
        --site "$root/build-web/site"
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
