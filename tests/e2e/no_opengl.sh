#!/usr/bin/env bash
# A machine whose OpenGL will not load (no libGL, a broken driver) still gets the game: asked
# for the OpenGL renderer, it says so on stderr and draws in software instead of stopping.
# OpenGL is hidden by mounting an empty file over its libraries in a private mount namespace,
# which needs root; elsewhere the test is skipped (exit 77).
# Usage: no_opengl.sh GAME SOURCE_DIR DISPLAY
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "skipped: hiding the OpenGL libraries needs root and mount namespaces"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup no-opengl "$1" "$2" 800 600 "$3"
e2e_install_default_table

hidden=()
while read -r lib; do
    [ -e "$lib" ] && hidden+=("$lib")
done < <(ldconfig -p | awk '$1 ~ /^lib(GL|GLX|EGL)\.so\.[0-9]+$/ { print $NF }')
[ ${#hidden[@]} -gt 0 ] || e2e_fail "no OpenGL library found to hide"

# unshare and sh both exec, so the game keeps the process id started here.
(cd "$E2E_WORK" && exec unshare --mount sh -c '
    for lib in "$@"; do mount --bind /dev/null "$lib" || exit 99; done
    exec env SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl "$0"' "$E2E_BINARY" "${hidden[@]}" \
    >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
E2E_GAME_PID=$!
E2E_WINDOW=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tervik$' 2>/dev/null | head -n 1) ||
    e2e_fail "the game window did not appear within 15 s"
e2e_wait_for "the title" 30 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
grep -q 'no OpenGL' "$E2E_WORK/game.stderr" || e2e_fail "the game did not say it draws without OpenGL"
e2e_log "no OpenGL: the title in software"
