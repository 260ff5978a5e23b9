#!/usr/bin/env bash
# The window's close button ends the game cleanly (exit code 0): once while the title waits for
# a key, once during play. The close is the message a window manager sends (WM_DELETE_WINDOW).
# A hang-up (SIGHUP) at the title ends it just as cleanly.
# Usage: close_window.sh GAME SOURCE_DIR CLOSE_WINDOW_TOOL DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
close_tool=$(realpath "$3")
e2e_setup close-window "$1" "$2" 800 600 "$4"
e2e_install_default_table

e2e_start_game dummy
e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
"$close_tool" "$E2E_WINDOW" || e2e_fail "could not send the close message"
e2e_wait_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "closing at the title gave exit code $E2E_GAME_RC"
e2e_log "closed at the title: exit code 0"

e2e_start_game dummy
e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
e2e_title_to_menu
e2e_step "play" 15 Return e2e_menu_with 2 -- e2e_octagon_shown
"$close_tool" "$E2E_WINDOW" || e2e_fail "could not send the close message"
e2e_wait_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "closing during play gave exit code $E2E_GAME_RC"
e2e_log "closed during play: exit code 0"

e2e_start_game dummy
e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
kill -HUP "$E2E_GAME_PID"
e2e_wait_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "a hang-up at the title gave exit code $E2E_GAME_RC"
e2e_log "hung up at the title: exit code 0"
