#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the rules' unit tests, the catalogue, the soak run
# and the Windows platform tests through ctest, then the installer and the game end to end, and
# the installer in its other languages.
# Usage: tests/windows/run.sh BUILD_DIR   (tools/build-windows.sh --test calls it)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
build_dir=$(realpath "$1")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# A prefix of the build's own, made afresh each run: nothing of another run or of the user's
# own Wine reaches the tests.
export WINEPREFIX="$build_dir/wine-tests"
rm -rf "$WINEPREFIX"
start=$SECONDS
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
timeout 60 wineserver -w
echo "[windows] Wine prefix made in $((SECONDS - start)) s"

failed=0
start=$SECONDS
# One Wine server for the whole run (tests/windows/wine_env.sh says why).
wine_server_up
# One desktop for the whole run as well: Wine closes an empty desktop a second after its last
# program ends, and a test that starts while one desktop goes and the next comes keeps handles
# that are no longer valid (tests/windows/desktop_holder.c says more). The holder stays on the
# desktop until the server is killed; the tests start once it says the desktop is ready.
exec 7< <(wine "$build_dir/tests/windows/desktop_holder.exe" 120 2>/dev/null)
if read -r -t 150 -u 7 holder && [[ $holder == ready* ]]; then
    echo "[windows] desktop $holder"
    ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" || failed=1
else
    echo "[windows] Wine's desktop did not come up: ${holder:-no answer from desktop_holder.exe}" >&2
    failed=1
fi
echo "[windows] tests under Wine: $((SECONDS - start)) s"
wineserver -k 2>/dev/null
exec 7<&-

start=$SECONDS
# The game played below leaves its recording here for tests/replay/across_systems.sh.
rm -f "$build_dir/made-on-windows.tvr"
setup=$(ls "$build_dir"/dist/tervik-*-setup.exe)
bash "$root/tests/windows/install_and_play.sh" "$setup" "$root" || failed=1
echo "[windows] install and play under Wine: $((SECONDS - start)) s"

start=$SECONDS
bash "$root/tests/windows/installer_languages.sh" "$setup" || failed=1
echo "[windows] the installer's languages under Wine: $((SECONDS - start)) s"

start=$SECONDS
bash "$root/tests/windows/languages.sh" "$build_dir/tervik.exe" "$root" || failed=1
echo "[windows] the game in English, French and Italian under Wine: $((SECONDS - start)) s"
exit "$failed"
