#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the rules' unit tests, the catalogue, the soak run
# and the Windows platform tests through ctest, then the installer and the game end to end.
# Usage: tests/windows/run.sh BUILD_DIR   (tools/build-windows.sh --test calls it)
set -uo pipefail
# Wine's loader here is a fixed-address program without the preloader that would reserve the
# Windows address range before anything else lands in it, and Linux (6.x) places its heap at a
# random point up to 1 GB above it. About once in five thousand starts the heap covered
# 0x7ffe0000, where every Windows process maps its shared user data, and Wine exited at once with
# "failed to map the shared user data: c0000018". Without address randomisation the heap starts
# right after the loader, far below: every Wine started from here runs so.
if [ -z "${TERVIK_WINE_FIXED_LAYOUT:-}" ]; then
    export TERVIK_WINE_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" -R bash "$0" "$@"
fi
build_dir=$(realpath "$1")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# A prefix of the build's own, made afresh each run: nothing of another run or of the user's
# own Wine reaches the tests.
export WINEPREFIX="$build_dir/wine-tests" WINEARCH=win64 WINEDEBUG=-all
# Wine stores a Windows name such as "Jörg" in the locale's character set: a bare system's C
# locale has no ö, and the folder could not be made.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
start=$SECONDS
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
timeout 60 wineserver -w
echo "[windows] Wine prefix made in $((SECONDS - start)) s"

failed=0
start=$SECONDS
# One Wine server for the whole run: left to itself it ends a moment after its last program,
# and a test that starts just then finds it gone ("recvmsg: Connection reset by peer"). The
# first program of a server starts Wine's own services, which keep its output open for as long
# as the server lives: that program is this one, with nothing to keep, and not a test whose
# output ctest waits to end.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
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
exit "$failed"
