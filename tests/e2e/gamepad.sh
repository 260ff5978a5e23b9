#!/usr/bin/env bash
# A game played with a gamepad: A ends the title, Start starts a game without pausing it, the
# D-pad and the stick turn the stacks, A drops, the pad is pulled out and plugged in again mid
# game, Start pauses and continues, B pauses; then a new game is dropped to its end with A held,
# a name is typed with the pad's letters and the keyboard, and confirmed with Start. The pad is
# the game's test pad, fed through a FIFO: a pad made by this script would be invisible to the
# game, and there is no uinput here.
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
# Held for 150 ms of the game's own clock (a script woken late on a busy machine would hold
# longer): a few frames, since the game reads held states once a frame. The wait after it lets
# the release come before anything else is sent.
pad_press() {
    pad "$1 1 150"
    sleep 0.3
}
pad_stick() {
    pad "$1 $2 150"
    sleep 0.3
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

# A drops the stone in flight at once. A screenshot is taken, A pressed and more screenshots
# taken at once, with nothing slow in between, so that a busy machine still looks in time; they
# are read afterwards. In the first one the stone flies STEPS fall steps above the stack it would
# land on; it could get there by itself only after STEPS - 1 seconds (one step a second at level
# 0, the first perhaps at once), so stacks that have grown in a screenshot taken well before that
# have seen the drop. If that cannot be told, the next stone is tried.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The letters of rings FROM to TO of the current screenshot, like e2e_field.
rings() {
    local slots="" r
    for r in $(seq "$1" "$2"); do slots+="$(e2e_ring_slots "$r")"; done
    # shellcheck disable=SC2086
    e2e_slot_letters $slots |
        awk -v n=$(($2 - $1 + 1)) '{ for (r = 0; r < n; r++) printf "%s%s", (r ? " " : ""), substr($0, 8 * r + 1, 8); printf "\n" }'
}
# Of a field of rings 1 to 11: "STACKED STEPS", the stones standing on ring 1 and upwards without
# a gap on all arms together, and the fall steps of the one stone in flight above its stack (0
# unless exactly one stone is in flight).
stacks_and_flight() {
    awk '{
        n = 0; flying = 0; steps = 0
        for (a = 1; a <= 8; a++) {
            h = 0
            while (h < 11 && substr($(h + 1), a, 1) != ".") h++
            n += h
            for (r = h + 2; r <= 11; r++) if (substr($r, a, 1) != ".") { flying++; steps = r - h - 1 }
        }
        print n, (flying == 1 ? steps : 0)
    }' <<<"$1"
}
in_flight_outside() { [ "$(e2e_count_stones "$(rings 9 11)" 1 3)" -ge 1 ]; }
dropped=""
for try in 1 2 3 4 5; do
    e2e_wait_for "a stone in flight on rings 9 to 11" 20 in_flight_outside
    pressed_ms=$(now_ms)
    import -window root "$E2E_WORK/before-$try.ppm" 2>/dev/null || e2e_fail "screenshot failed"
    pad "a 1 150"
    after=()
    for k in $(seq 12); do
        import -window root "$E2E_WORK/after-$try-$k.ppm" 2>/dev/null || e2e_fail "screenshot failed"
        after+=("$(now_ms):$E2E_WORK/after-$try-$k.ppm")
        [ $(($(now_ms) - pressed_ms)) -gt 4000 ] && break
        sleep 0.1
    done
    E2E_SHOT="$E2E_WORK/before-$try.ppm"
    read -r stacked_before steps < <(stacks_and_flight "$(rings 1 11)")
    limit=$(((steps - 1) * 1000 - 300))
    if [ "$steps" -ge 3 ]; then
        for shot in "${after[@]}"; do
            [ $((${shot%%:*} - pressed_ms)) -lt "$limit" ] || break
            E2E_SHOT=${shot#*:}
            read -r stacked _ < <(stacks_and_flight "$(rings 1 11)")
            if [ "$stacked" -gt "$stacked_before" ]; then
                dropped=$((${shot%%:*} - pressed_ms))
                break 2
            fi
        done
        e2e_log "no grown stacks within $limit ms of the press (${#after[@]} screenshots)"
    else
        e2e_log "the stone was too close to its stack to tell a drop from a fall"
    fi
    e2e_shot
    sleep 1
done
[ -n "$dropped" ] || e2e_fail "no drop seen in five tries: A does not drop, or the machine is too busy"
e2e_log "seen: A dropped the stone onto the stacks, the stacks grown $dropped ms after the press"
rm -f "$E2E_WORK"/before-*.ppm "$E2E_WORK"/after-*.ppm
e2e_shot

# Turns are read from rings 1 and 2 at rest: ring 1 holds the start pattern, ring 2 the stones
# landed so far, which tell turns of four arms apart. More stones may land while a check runs,
# so a turn by k arms is any k under which every earlier stone is found again, turned.
rotated() { echo "${1:8-$2}${1:0:8-$2}"; }
settled() {
    ring1=$(e2e_ring 1)
    ring2=$(e2e_ring 2)
    [[ $ring2 =~ ^[.BGRY]{8}$ ]] && [[ $ring2 =~ [BGRY] ]] || return 1
    [[ $ring1 =~ ^[BGRY]{8}$ ]] && return 0
    # Three equal stones along an arm vanish, ring 1's with them, and on a busy machine more stones
    # land while the checks run. With a gap in ring 1 the stacks are at rest when two looks a
    # moment apart agree (a turn moves them in between).
    local stones=${ring1//./} first1=$ring1 first2=$ring2
    [[ $ring1 =~ ^[.BGRY]{8}$ ]] && [ ${#stones} -ge 4 ] || return 1
    sleep 0.15
    e2e_shot
    ring1=$(e2e_ring 1)
    ring2=$(e2e_ring 2)
    [ "$ring1" = "$first1" ] && [ "$ring2" = "$first2" ]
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
            # Nothing fits while a landing or a clearing is half seen: look again.
            [ -z "$found" ] && continue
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
# While the pad is what the player uses, the bottom line says what its buttons do.
buttons_listed() {
    local LC_ALL=C.UTF-8  # the line's length in letters: ä and ö are one each
    e2e_text_line_at 16 572 "${1-Steuerkreuz hoch/runter: wählen  A: eintragen  B: löschen  Start: fertig}"
}
e2e_wait_for "the pad's buttons listed under the name entry" 5 buttons_listed
# A types the letter shown and the D-pad walks the letters; B takes one back; the right
# shoulder jumps to the small letters.
for button in a dpdown dpdown a b rightshoulder dpdown a; do pad_press "$button"; done
e2e_wait_for "the name typed with the pad" 5 e2e_text_line_at 300 300 "Ab"
# The keyboard types as before, and the pad's buttons are no longer listed.
e2e_type "d"
e2e_wait_for "the name with a letter typed on the keyboard" 5 e2e_text_line_at 300 300 "Abd"
e2e_wait_for "no buttons listed once the keyboard is used" 5 buttons_listed ""
pad_press start
wait_written() { ! cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/table-before"; }
e2e_wait_for "high.dat rewritten" 5 wait_written
[ "$(sed -n 20p "$E2E_WORK/high.dat")" = $'Abd\r' ] ||
    e2e_fail "the name confirmed with Start is not 'Abd': $(sed -n 20p "$E2E_WORK/high.dat" | od -c)"
e2e_log "seen: a name typed with the pad and the keyboard, confirmed with Start"
