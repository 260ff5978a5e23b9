#!/usr/bin/env bash
# Frames that equal the one on screen are not presented again, and of a changed frame only the
# changed parts are sent. The screen must still show what presenting every frame shows: the same
# pixels at the title, in the menu and in a new game with a stone in flight, and the picture back
# after the window was unmapped and mapped again and after the full-screen toggle both ways. Run
# on a large screen, where the frame is scaled.
# Usage: frames.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup frames "$1" "$2" 1920 1080 "$3"
e2e_install_default_table

title_shown() { e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350; }
# The middle of the field with the start pattern, and the HUD: the same in every new game.
# Stones in flight start on the outer rings, outside these.
new_game_regions=("420 225 160 160" "0 0 180 600")
in_flight() { [ "$(e2e_count_stones "$(e2e_field)" 3 11)" -ge 1 ]; }
same_as() {
    local name=$1 region k=0
    shift
    for region in "$@"; do
        # shellcheck disable=SC2086
        e2e_unchanged "$name-$k" $region || return 1
        k=$((k + 1))
    done
}
# Unmapped, the window loses its pixels (Xvfb keeps no backing store) and, with no window
# manager here, the keyboard focus: both must come back.
remap() {
    xdotool windowunmap --sync "$E2E_WINDOW"
    xdotool windowmap --sync "$E2E_WINDOW"
    xdotool windowfocus --sync "$E2E_WINDOW"
}
save_as() {
    local name=$1 region k=0
    shift
    for region in "$@"; do
        # shellcheck disable=SC2086
        e2e_save_region "$name-$k" $region
        k=$((k + 1))
    done
}

# Every frame presented: the reference pictures.
TERVIK_PRESENT_ALL=1 e2e_start_game dummy
e2e_wait_for "the title, every frame presented" 15 title_shown
save_as title "0 0 800 600"
e2e_press Return
e2e_wait_for "the main menu, every frame presented" 10 e2e_menu_with 2
save_as menu "0 0 800 600"
e2e_press Return
e2e_wait_for "a new game with a stone in flight, every frame presented" 15 \
    eval 'e2e_start_pattern && in_flight'
save_as new-game "${new_game_regions[@]}"
kill "$E2E_GAME_PID"
e2e_wait_exit 10

# Only changed frames presented: the same pixels.
e2e_start_game dummy
e2e_wait_for "the same title" 15 same_as title "0 0 800 600"
remap
e2e_wait_for "the title back after unmap and map" 5 same_as title "0 0 800 600"
e2e_press Return
e2e_wait_for "the same main menu" 10 same_as menu "0 0 800 600"
# The highlight moving away and back changes two rows, and only they are scaled and sent: the
# window must come back to exactly the picture a whole frame gives.
e2e_menu_key Down 3
e2e_menu_key Up 2
e2e_wait_for "the same main menu after the highlight went down and up" 10 \
    same_as menu "0 0 800 600"
remap
e2e_wait_for "the main menu back after unmap and map" 5 same_as menu "0 0 800 600"

# F11 leaves full screen for an 800 x 600 window in the middle of the screen, unscaled.
e2e_press F11
read -r scale off_x off_y <<<"$E2E_SCALE $E2E_OFF_X $E2E_OFF_Y"
# The expected pictures are kept at the scale they were made for.
rm -rf "$E2E_WORK/expected"
E2E_SCALE=1 E2E_OFF_X=560 E2E_OFF_Y=240
e2e_wait_for "the main menu in a window" 10 e2e_menu_with 2
rm -rf "$E2E_WORK/expected"
E2E_SCALE=$scale E2E_OFF_X=$off_x E2E_OFF_Y=$off_y
e2e_press F11
e2e_wait_for "the same main menu after full screen again" 10 same_as menu "0 0 800 600"

e2e_press Return
e2e_wait_for "the same new game with a stone in flight" 15 \
    eval 'same_as new-game "${new_game_regions[@]}" && in_flight'
