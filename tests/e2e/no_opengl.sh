#!/usr/bin/env bash
# A machine whose OpenGL will not load (no libGL, a broken driver) still gets the game: asked
# for the OpenGL renderer, it says so on stderr and draws in software instead of stopping.
# OpenGL is hidden by mounting an empty file over its libraries in a private mount namespace,
# which needs root; elsewhere the test is skipped (exit 77).
# Usage: no_opengl.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_hiding "the OpenGL libraries"
e2e_setup no-opengl "$1" "$2" 800 600 "$3"
e2e_install_default_table
e2e_start_game_hiding '^lib(GL|GLX|EGL)\\.so\\.[0-9]+$' SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl
e2e_wait_for "the title" 30 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
grep -q 'kein OpenGL' "$E2E_WORK/game.stderr" || e2e_fail "the game did not say it draws without OpenGL"
e2e_log "no OpenGL: the title in software"
