#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/scripts/deps.sh"
tervik_install_deps

cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target tervik

# Scores live in the player's data folder, so they survive rebuilds and never touch the repository.
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/tervik"
mkdir -p "$data_dir"
[ -f "$data_dir/high.dat" ] || cp "$root/data/high.dat" "$data_dir/high.dat"
cd "$data_dir"
exec "$root/build/tervik"
