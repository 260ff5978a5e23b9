#!/usr/bin/env bash
# The shell around the play field, on a screen of the given size: title, main menu, a new game
# with its start pattern, the pause menu and back, and the quit row ending the program cleanly.
# Usage: shell.sh GAME SOURCE_DIR WIDTH HEIGHT DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "shell-$3x$4" "$1" "$2" "$3" "$4" "$5"
e2e_install_default_table
e2e_start_game dummy

title_shown() {
    e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350 &&
        [ "$(e2e_mean 0 0 250 600)" = "0 0 0" ] && [ "$(e2e_mean 550 0 250 600)" = "0 0 0" ]
}
e2e_wait_for "the title picture, centred on black" 15 title_shown
e2e_keep_shot title

# The title waits for a key and nothing else: it must still be there a moment later.
sleep 1
e2e_shot
title_shown || e2e_fail "the title did not stay until a key was pressed"

# Any key leaves the title: the main menu with row 2 highlighted and no continue row.
e2e_title_to_menu
e2e_keep_shot menu
e2e_menu_key Down 3
e2e_menu_key Up 2

# The start pattern (blue, green, red, yellow twice round) settles from ring 8 onto ring 1 in
# seven passes; the first stone in flight needs seconds to come down that far.
e2e_step "a new game: octagon and start pattern" 30 Return e2e_menu_with 2 -- e2e_start_pattern
e2e_keep_shot new-game
field=$(e2e_field)
[ "$(e2e_count_stones "$field" 2 8)" -le 1 ] || e2e_fail "more than one stone above the start pattern: $field"
hud_zero() {
    e2e_text_line_at 90 318 0 && e2e_text_line_at 90 407 0 && e2e_text_line_at 90 492 0
}
# The HUD's digits sit in the black boxes of the background's left panel.
E2E_BACKGROUND=back
hud_zero || e2e_fail "the HUD does not show level, rows and points 0 at (90, 318), (90, 407), (90, 492)"

e2e_step "the pause menu with the continue row highlighted" 30 Escape e2e_octagon_shown -- \
    e2e_menu_with 1 paused
e2e_keep_shot pause
e2e_step "play again after continue" 30 Return e2e_menu_with 1 paused -- e2e_octagon_shown
[ "$(e2e_ring 1)" = BGRYBGRY ] || e2e_fail "the field changed over the pause"

e2e_step "the pause menu again" 30 Escape e2e_octagon_shown -- e2e_menu_with 1 paused
for row in 2 3 4 5 6 7; do
    e2e_menu_key Down "$row" paused
done
e2e_press Return
# A press the busy game did not see leaves the menu as it was: press again then.
for _ in 1 2 3; do
    sleep 3
    e2e_game_running || break
    e2e_shot
    e2e_menu_with 7 paused || break
    e2e_log "Return was not seen by the game; pressing it again"
    e2e_press Return
done
e2e_wait_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "the quit row ended the game with exit code $E2E_GAME_RC"
e2e_log "quit row: exit code 0"
