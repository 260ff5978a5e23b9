#!/usr/bin/env bash
# A game recorded on one system plays to the same end on every other: the game played in the
# browser (left by tests/web/e2e.mjs) and the one played on Windows (left by
# tests/windows/install_and_play.sh) are checked by the Linux program, by the Windows program
# under Wine and by the browser build's rules under node. Each must play the game through and
# print the same line. ./test.sh runs this after the stages that make the recordings.
# Usage: tests/replay/across_systems.sh ROOT
set -uo pipefail
# Wine as the Windows tests run it.
source "$(dirname "${BASH_SOURCE[0]}")/../windows/wine_env.sh"
root=$(realpath "${1:-.}")
linux="$root/build/tervik"
windows="$root/build-windows/tervik.exe"
web="$root/build-web/tests/replay/verify_recording.js"
export WINEPREFIX="$root/build-windows/wine-tests"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

failed=0
fail() {
    echo "across systems: $*" >&2
    failed=1
}
for program in "$linux" "$windows" "$web"; do
    [ -f "$program" ] || fail "$program was not built (its stage failed or did not run)"
done
[ -d "$WINEPREFIX" ] || fail "no Wine prefix at $WINEPREFIX (the Windows stage did not run)"
[ "$failed" -eq 0 ] || exit 1

# verify SYSTEM FILE: the one line that system's --verify prints for FILE; on failure, why
# (run in a subshell: the caller records the failure).
verify() {
    local out status
    case $1 in
    linux) out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$linux" --replay "$2" --verify 2>&1) ;;
    windows) out=$(wine "$windows" --replay "$2" --verify 2>&1 </dev/null | tr -d '\r') ;;
    browser) out=$(node --no-experimental-fetch "$web" "$2" 2>&1) ;;
    esac
    status=$?
    echo "$out"
    [ "$status" -eq 0 ] && [[ $out =~ ^score\ [0-9]+\ rows\ [0-9]+\ level\ [0-9]+$ ]]
}

# One Wine server for the checks, ended at the end.
wine_server_up
trap 'wineserver -k 2>/dev/null' EXIT
for made in "browser:$root/build-web/made-in-browser.tvr" "windows:$root/build-windows/made-on-windows.tvr"; do
    maker=${made%%:*} file=${made#*:}
    if [ ! -s "$file" ]; then
        fail "no recording made by the $maker build at $file (its stage failed or did not run)"
        continue
    fi
    lines=()
    for system in linux windows browser; do
        if ! line=$(verify "$system" "$file"); then
            fail "$system did not play the $maker build's game through: $line"
            continue
        fi
        lines+=("$system: $line")
        echo "made by the $maker build, played on $system: $line"
    done
    [ ${#lines[@]} -eq 3 ] || continue
    [ "$(printf '%s\n' "${lines[@]}" | cut -d: -f2 | sort -u | wc -l)" -eq 1 ] ||
        fail "the $maker build's game ended differently: ${lines[*]}"
done
[ "$failed" -eq 0 ] && echo "across systems: every game played to the same end everywhere"
exit "$failed"
