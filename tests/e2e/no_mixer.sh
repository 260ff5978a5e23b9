#!/usr/bin/env bash
# SDL2_mixer is opened at run time. A machine without it still gets the game: it says why on
# stderr and plays silently, through the title, the menu and a new game. The library is hidden
# by mounting an empty file over it in a private mount namespace, which needs root; elsewhere the
# test is skipped (exit 77).
# Usage: no_mixer.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_hiding "the mixer library"
e2e_setup no-mixer "$1" "$2" 800 600 "$3"
e2e_install_default_table
e2e_start_game_hiding '^libSDL2_mixer-2\\.0\\.so\\.0$' SDL_AUDIODRIVER=dummy
e2e_wait_for "the title" 30 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
grep -q 'kein Ton (.*SDL2_mixer' "$E2E_WORK/game.stderr" ||
    e2e_fail "the game did not say why it plays silently: $(cat "$E2E_WORK/game.stderr")"
e2e_title_to_menu
# A new game plays its sounds (a stone landing, the turn) into nothing.
e2e_step "a new game" 15 Return e2e_menu_with 2 -- e2e_start_pattern
e2e_press Left Right
e2e_wait_for "the game still running after its first sounds" 10 e2e_octagon_shown
e2e_game_running || e2e_fail "the game ended without the mixer"
e2e_log "no mixer: title, menu and play, silently"
