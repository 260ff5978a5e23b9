#!/usr/bin/env bash
# A game played with a gamepad: A ends the title, Start starts a game without pausing it, the
# D-pad and the stick turn the stacks, A drops, the pad is pulled out and plugged in again mid
# game, Start pauses and continues, B pauses; then a new game is dropped to its end with A held
# and a name typed on the keyboard is confirmed with Start. The pad is the game's test pad, fed through a FIFO:
# a pad made by this script would be invisible to the game, and there is no uinput here.
# Usage: gamepad.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup gamepad "$1" "$2" 800 600 "$3"
# From a table of zeros any score qualifies, so the last game ends in the name entry.
e2e_install_table_of 0
cp "$E2E_WORK/high.dat" "$E2E_WORK/table-before"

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

# Turns are read from rings 1 and 2 at rest: ring 1 holds the start pattern, ring 2 the stones
# landed so far, which tell turns of four arms apart. More stones may land while a check runs,
# so a turn by k arms is any k under which every earlier stone is found again, turned.
rotated() { echo "${1:8-$2}${1:0:8-$2}"; }
settled() {
    ring1=$(e2e_ring 1)
    ring2=$(e2e_ring 2)
    [[ $ring1 =~ ^[BGRY]{8}$ ]] && [[ $ring2 =~ ^[.BGRY]{8}$ ]] && [[ $ring2 =~ [BGRY] ]]
}
# kept OLD NEW: every stone of the ring OLD lies at the same place in NEW.
kept() {
    local i
    for i in 0 1 2 3 4 5 6 7; do
        [ "${1:i:1}" = . ] || [ "${1:i:1}" = "${2:i:1}" ] || return 1
    done
}
# turns_since RING1 RING2: the turns (0 to 7) that lead from those rings to the ones at rest now.
turns_since() {
    local k
    for k in 0 1 2 3 4 5 6 7; do
        if kept "$(rotated "$1" "$k")" "$ring1" && kept "$(rotated "$2" "$k")" "$ring2"; then
            printf '%s ' "$k"
        fi
    done
}
# turn DESCRIPTION "STEPS" COMMAND...: COMMAND presses; STEPS are the turns it may make (a held
# press may turn once or twice: it repeats with the 200 ms tick). A turn that a stone in flight
# refuses is tried again.
turn() {
    local what=$1 steps=$2 before1 before2 found k
    shift 2
    e2e_wait_for "the stacks at rest" 5 settled
    before1=$ring1
    before2=$ring2
    for _ in 1 2 3; do
        "$@"
        local deadline=$((SECONDS + 2))
        while [ "$SECONDS" -lt "$deadline" ]; do
            e2e_shot
            settled || continue
            found=$(turns_since "$before1" "$before2")
            [ -z "$found" ] && e2e_fail "$what: the stacks changed beyond a turn: $before1 $before2 became $ring1 $ring2"
            [[ " $found" == *" 0 "* ]] && continue
            for k in $found; do
                if [[ " $steps " == *" $k "* ]]; then
                    e2e_log "$what turned the stacks by $k arms"
                    return 0
                fi
            done
            e2e_fail "$what turned the stacks by $found arms"
        done
    done
    e2e_fail "$what did not turn the stacks"
}
# unturned_for SECONDS: the stacks at rest stay where they are for that long.
unturned_for() {
    local before1 before2
    e2e_wait_for "the stacks at rest" 5 settled
    before1=$ring1
    before2=$ring2
    sleep "$1"
    e2e_wait_for "the stacks at rest" 5 settled
    [[ " $(turns_since "$before1" "$before2")" == *" 0 "* ]]
}

turn "D-pad right" "1 2" pad_press dpright
e2e_keep_shot turned-right
turn "the stick pushed left" "7 6" pad_stick leftx -30000
# Inside the dead zone the stick does nothing.
pad "leftx 12000"
unturned_for 0.6 || e2e_fail "a stick inside its dead zone turned the stacks"
pad "leftx 0"
e2e_log "seen: the stick inside its dead zone did nothing"

# Pulled out with the D-pad held: the press turns the stacks once or twice (or a stone in flight
# refuses it), and then nothing may stay held.
e2e_wait_for "the stacks at rest" 5 settled
before1=$ring1
before2=$ring2
pad "dpleft 1"
sleep 0.15
pad unplug
sleep 1
e2e_wait_for "the stacks at rest" 5 settled
found=$(turns_since "$before1" "$before2")
[[ " $found" =~ \ [076]\  ]] || e2e_fail "the pad pulled out with Left held turned the stacks by $found arms"
unturned_for 0.6 || e2e_fail "a pulled-out pad's held button kept turning the stacks"
e2e_game_running || e2e_fail "the game ended when the pad was pulled out"
e2e_log "seen: the pulled-out pad left nothing held"
pad plug
# A drops the stone in flight at once. Seen on ring 10 or 11 above stacks of at most three, a
# falling stone reaches the top of a stack by itself only after five fall steps or more, one a
# second at level 0; stacks that grow within 3.5 s of that look have seen the drop. On a machine
# too busy to look again in time, the next stone is tried.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Stones standing on ring 1 and upwards without a gap, on all arms together.
stacked() {
    awk '{ n = 0; for (a = 1; a <= 8; a++) for (r = 1; r <= 8; r++) { if (substr($r, a, 1) == ".") break; n++ } print n }' <<<"$1"
}
fresh_stone() {
    seen_ms=$(now_ms)
    field=$(e2e_field)
    [ "$(e2e_count_stones "$field" 10 11)" = 1 ] && [ "$(e2e_count_stones "$field" 9 9)" = 0 ] &&
        [ "$(e2e_count_stones "$field" 4 8)" = 0 ]
}
grown() { [ "$(stacked "$(e2e_field)")" -gt "$stacked_before" ]; }
dropped=""
for _ in 1 2 3 4; do
    e2e_wait_for "a stone in flight on ring 10 or 11, stacks of three at most" 20 fresh_stone
    stacked_before=$(stacked "$field")
    pad_press a
    e2e_wait_for "the stacks growing" 15 grown
    if [ $(($(now_ms) - seen_ms)) -lt 3500 ]; then
        dropped=1
        break
    fi
    e2e_log "the stacks grew, but too late to tell a drop from a fall"
done
[ -n "$dropped" ] || e2e_fail "no drop seen in four tries: A does not drop, or the machine is too busy"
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

# A new game from the pause menu, played to its end with A held: a press held on from play onto
# the game-over page stays a drop and does not leave the page.
pad_press a
e2e_wait_for "a new game with its start pattern" 10 e2e_start_pattern
pad "a 1"
e2e_wait_for "the game-over page" 150 e2e_game_over_page
sleep 0.5
e2e_shot
e2e_game_over_page || e2e_fail "A held on from play left the game-over page"
pad "a 0"
# The pad reports states, not presses: a release and a press within one frame would be no change.
sleep 0.3
pad_press a
prompt="Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_wait_for "the name entry after A" 5 e2e_text_line_at 300 250 "$prompt"
e2e_type "Pad"
e2e_wait_for "the typed name" 5 e2e_text_line_at 300 300 "Pad"
pad_press start
wait_written() { ! cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/table-before"; }
e2e_wait_for "high.dat rewritten" 5 wait_written
[ "$(sed -n 20p "$E2E_WORK/high.dat")" = $'Pad\r' ] ||
    e2e_fail "the name confirmed with Start is not 'Pad': $(sed -n 20p "$E2E_WORK/high.dat" | od -c)"
e2e_log "seen: Start confirmed the name"
