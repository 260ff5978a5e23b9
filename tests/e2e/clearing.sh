#!/usr/bin/env bash
# A game in which stones are cleared: Space is held, so stones rain onto random stacks in four
# colours, and sooner or later three of a colour meet. The HUD must then count the cleared row
# and show the points of the clearing.
# Usage: clearing.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup clearing "$1" "$2" 800 600 "$3"
e2e_install_table_of 2000000000
e2e_start_game dummy
e2e_title_to_new_game

# Rows and points both start at 0; the rows box as it is now is the picture of "0".
e2e_text_line_at 90 407 0 || e2e_fail "the rows counter does not show 0 at a new game"
e2e_save_region rows-zero 61 398 72 31

rows_counted() { ! e2e_unchanged rows-zero 61 398 72 31 || e2e_game_over_page; }
# A game ends after some twenty seconds of dropping; almost every one clears something first.
# Should one end without a clearing, the next game gets its chance.
for game in 1 2 3; do
    xdotool keydown space
    e2e_wait_for "a clearing counted or the game over (game $game)" 90 rows_counted
    xdotool keyup space
    e2e_game_over_page || break
    e2e_log "game $game ended without a clearing; playing another"
    e2e_step "the high-score page" 15 Return e2e_game_over_page -- \
        e2e_shows g_highscore.png 400 80 back g_highscore.png nothing:300x30
    e2e_step "the main menu" 15 Return e2e_shows g_highscore.png 400 80 back g_highscore.png nothing:300x30 -- \
        e2e_menu_with 2
    e2e_step "a new game" 15 Return e2e_menu_with 2 -- e2e_start_pattern
    [ "$game" = 3 ] && e2e_fail "three games ended without a single clearing"
done
e2e_keep_shot cleared

# One digit now (the first clearings count 1, 2, ...), and not the 0 of before.
span=$(e2e_white_span 74 407 60 16)
[ "$span" != none ] && [ "${span% *}" -ge 90 ] && [ "${span#* }" -le 97 ] ||
    e2e_fail "the rows counter is not one digit at (90, 407): ink at $span"
e2e_unchanged rows-zero 61 398 72 31 && e2e_fail "the rows counter still shows 0"
# A clearing at level 0 is worth 100 points: the points have at least three digits, drawn
# 10 pixels or more further left (x 80 and less).
span=$(e2e_white_span 27 492 144 16)
[ "$span" != none ] && [ "${span% *}" -le 83 ] && [ $((${span#* } - ${span% *})) -ge 18 ] ||
    e2e_fail "the points do not show 100 or more: ink at $span"
e2e_log "rows and points changed on screen (points ink at x $span)"
