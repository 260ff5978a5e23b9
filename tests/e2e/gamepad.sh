#!/usr/bin/env bash
# A game played with a gamepad: A ends the title, Start starts a game without pausing it, the
# D-pad and the stick turn the stacks, A drops, the pad is pulled out and plugged in again mid
# game, Start pauses and continues, B pauses. The pad is the game's test pad, fed through a FIFO:
# a pad made by this script would be invisible to the game, and there is no uinput here.
# Usage: gamepad.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup gamepad "$1" "$2" 800 600 "$3"
e2e_install_table_of 2000000000

pad_fifo="$E2E_WORK/pad"
mkfifo "$pad_fifo"
# Read and write: opening never blocks, and the game never sees the end of the stream.
exec 3<>"$pad_fifo"
export TERVIK_TEST_VIRTUAL_PAD="$pad_fifo"
e2e_start_game dummy

pad() { printf '%s\n' "$@" >&3; }
# Held for a few frames in one go, like e2e_press: the game reads held states once a frame.
pad_press() {
    pad "$1 1"
    sleep 0.15
    pad "$1 0"
}
pad_stick() {
    pad "$1 $2"
    sleep 0.15
    pad "$1 0"
}

e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
pad_press a
e2e_wait_for "the main menu after A" 10 e2e_menu_with 2
# Start is Enter in the menu; the same press must not pause the game it starts.
pad_press start
e2e_wait_for "a new game with its start pattern" 10 e2e_start_pattern
# A paused game would land no stone.
landed() { [ "$(e2e_ring 2)" != "........" ] && e2e_text_line_at 85 492 10; }
e2e_wait_for "the first stone landing on ring 2, 10 points (the game was not paused)" 20 landed

# Turns are measured as in play.sh: the one stone on ring 2 marks the stacks, and ring 1's start
# pattern turns with it. A held press may turn once or twice (the 200 ms tick).
rotated() { echo "${1:8-$2}${1:0:8-$2}"; }
marker_arm() {
    local ring=$1
    [ "$(tr -d . <<<"$ring" | wc -c)" = 2 ] || return 1
    ring=${ring%%[!.]*}
    echo $((${#ring} + 1))
}
settled() {
    ring1=$(e2e_ring 1)
    ring2=$(e2e_ring 2)
    [[ $ring1 =~ ^[BGRY]{8}$ ]] && [[ $ring2 =~ ^[.BGRY]{8}$ ]] && marker_arm "$ring2" >/dev/null
}
# turn DESCRIPTION "STEPS" COMMAND...: COMMAND presses; STEPS are the turns it may make.
turn() {
    local what=$1 steps=$2 before from to k
    shift 2
    e2e_wait_for "the stacks at rest" 5 settled
    before=$ring1
    from=$(marker_arm "$ring2")
    for _ in 1 2 3; do
        "$@"
        local deadline=$((SECONDS + 2))
        while [ "$SECONDS" -lt "$deadline" ]; do
            e2e_shot
            settled || continue
            to=$(marker_arm "$ring2")
            [ "$to" = "$from" ] && continue
            k=$(((to - from + 8) % 8))
            [[ " $steps " == *" $k "* ]] || e2e_fail "$what turned the stacks by $k arms"
            [ "$ring1" = "$(rotated "$before" "$k")" ] ||
                e2e_fail "ring 1 did not turn with ring 2: $before became $ring1"
            e2e_log "$what turned the stacks by $k arms"
            return 0
        done
    done
    e2e_fail "$what did not turn the stacks"
}
turn "D-pad right" "1 2" pad_press dpright
e2e_keep_shot turned-right
turn "the stick pushed left" "7 6" pad_stick leftx -30000
# Inside the dead zone the stick does nothing.
e2e_wait_for "the stacks at rest" 5 settled
resting=$ring2
pad "leftx 12000"
sleep 0.6
pad "leftx 0"
e2e_wait_for "the stacks at rest" 5 settled
[ "$ring2" = "$resting" ] || e2e_fail "a stick inside its dead zone turned the stacks"

# Pulled out with the D-pad held: the press turns the stacks once or twice (or is refused by a
# stone in flight), and then nothing may stay held.
e2e_wait_for "the stacks at rest" 5 settled
from=$(marker_arm "$ring2")
pad "dpleft 1"
sleep 0.15
pad unplug
sleep 1
e2e_wait_for "the stacks at rest" 5 settled
k=$((($(marker_arm "$ring2") - from + 8) % 8))
[[ " 0 7 6 " == *" $k "* ]] || e2e_fail "the pad pulled out with Left held turned the stacks by $k arms"
resting=$ring2
sleep 0.6
e2e_wait_for "the stacks at rest" 5 settled
[ "$ring2" = "$resting" ] || e2e_fail "a pulled-out pad's held button kept turning the stacks"
e2e_log "seen: the pulled-out pad left nothing held"
pad plug

fresh_stone() {
    field=$(e2e_field)
    [ "$(e2e_count_stones "$field" 11 11)" = 1 ] && [ "$(e2e_count_stones "$field" 9 10)" = 0 ]
}
e2e_wait_for "a fresh stone on ring 11" 15 fresh_stone
before=$(e2e_count_stones "$field" 1 8)
pad_press a
sleep 0.4
e2e_shot
field=$(e2e_field)
[ "$(e2e_count_stones "$field" 1 8)" != "$before" ] ||
    e2e_fail "A did not drop the stone onto the stacks: $field"
e2e_log "seen: A dropped the stone onto the stacks"
e2e_keep_shot dropped

pad_press start
e2e_wait_for "the pause menu after Start, continue highlighted" 10 e2e_menu_with 1 paused
e2e_keep_shot paused
pad_press start
e2e_wait_for "the game again after Start" 10 e2e_octagon_shown
# The Start that continued must not pause again while it is still held.
sleep 0.5
e2e_shot
e2e_octagon_shown || e2e_fail "the game paused again after continuing with Start"
pad_press b
e2e_wait_for "the pause menu after B" 10 e2e_menu_with 1 paused
pad_press dpdown
e2e_wait_for "the cursor moved down by the D-pad" 5 e2e_menu_with 2 paused
