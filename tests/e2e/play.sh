#!/usr/bin/env bash
# A game played with the keys: a stone arrives and lands, Right and Left turn the stacks, Space
# drops, dropping on ends the game, and Enter leads from the game-over page to the high scores.
# The table's scores are out of reach, so no name is asked for and high.dat stays untouched.
# Usage: play.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup play "$1" "$2" 800 600 "$3"
e2e_install_table_of 2000000000
cp "$E2E_WORK/high.dat" "$E2E_WORK/high.dat.before"
e2e_start_game dummy
e2e_title_to_new_game
e2e_keep_shot start

# Anywhere from ring 11 down to ring 3: some ten seconds for a screenshot to catch it, which a
# busy machine needs (only these rings are read, to keep each reading short).
in_flight() {
    local slots="" r
    for r in 3 4 5 6 7 8 9 10 11; do slots+="$(e2e_ring_slots "$r")"; done
    # shellcheck disable=SC2086
    [[ "$(e2e_slot_letters $slots)" == *[!.]* ]]
}
e2e_wait_for "a stone in flight" 30 in_flight
# At level 0 a stone moves one ring a second; the start pattern covers ring 1 everywhere, so
# the first one comes to rest on ring 2 (where it already shows for a second in flight), and
# the landing scores 10 points.
landed() { [ "$(e2e_ring 2)" != "........" ] && e2e_text_line_at 85 492 10; }
e2e_wait_for "the stone landing on ring 2, 10 points" 20 landed
e2e_keep_shot landed

# Right turns the octagon clockwise: the stack of screen arm s moves to arm s + 1, Left the
# other way. A key held for 100 ms may turn once or twice (a held key repeats with the 200 ms
# tick, and the first repeat can come at once), so the turn is measured: rings 1 and 2 must
# show the stacks of before, turned by k arms, where new stones may have landed on ring 2 in
# the meantime (a busy machine reads screenshots slowly, and stones keep coming). The start
# pattern on ring 1 alone repeats after four arms; the stones on ring 2 tell the rest. A turn
# that a stone in flight blocks is refused; then the key is pressed again.
rotated() { echo "${1:8-$2}${1:0:8-$2}"; }
# The stacks at rest: the start pattern on ring 1 and stones on ring 2, none of them lit by the
# flash that a landing leaves for a moment.
settled() {
    ring1=$(e2e_ring 1)
    ring2=$(e2e_ring 2)
    [[ $ring1 =~ ^[BGRY]{8}$ ]] && [[ $ring2 =~ ^[.BGRY]{8}$ ]]
}
# The turns k (0..7) by which rings 1 and 2 of before could have become those of now.
turns_seen() {
    local k a from to
    for k in 0 1 2 3 4 5 6 7; do
        [ "$ring1" = "$(rotated "$before1" "$k")" ] || continue
        from=$before2
        to=$(rotated "$ring2" $(((8 - k) % 8)))
        for a in 0 1 2 3 4 5 6 7; do
            [ "${from:a:1}" = . ] || [ "${from:a:1}" = "${to:a:1}" ] || continue 2
        done
        printf '%s ' "$k"
    done
}
turn() {
    local key=$1 steps=$2 before1 before2 pressed shot_at k seen
    e2e_wait_for "the stacks at rest" 15 settled
    before1=$ring1
    before2=$ring2
    e2e_press "$key"
    pressed=$SECONDS
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot_at=$SECONDS
        e2e_shot
        settled || continue
        seen=$(turns_seen)
        if [[ " $seen" == *" 0 "* ]]; then
            # Not turned yet: on a screenshot taken well after the press, the press was lost
            # or refused.
            if [ $((shot_at - pressed)) -ge 3 ]; then
                e2e_log "$key did not turn the stacks (yet); pressing it again"
                e2e_press "$key"
                pressed=$SECONDS
            fi
            continue
        fi
        [ -n "$seen" ] || e2e_fail "$key left rings 1 and 2 in no turned position: $before1 $before2 became $ring1 $ring2"
        for k in $seen; do
            if [[ " $steps " == *" $k "* ]]; then
                e2e_log "$key turned the stacks by $k arms ($before1 $before2 became $ring1 $ring2)"
                return 0
            fi
        done
        e2e_fail "$key turned the stacks by $seen arms: $before1 $before2 became $ring1 $ring2"
    done
    e2e_fail "$key did not turn the stacks"
}
turn Right "1 2"
e2e_keep_shot turned-right
turn Left "7 6"

# Space drops the innermost stone in flight onto ring 8 of its arm at once. Pressed while the
# only stone in flight is on ring 11, where it appears, the stone would need two seconds or more
# to fall that far by itself (a ring a second); the drop takes a frame. So the screenshot that
# shows it must be taken within two seconds of the one that showed it on ring 11. A busy
# machine takes its time to read a screenshot: a reading that came too late is taken again.
# One stone on ring 11, none on rings 9 and 10; only these rings are read, which is quick.
fresh_stone() {
    local slots="" r letters
    for r in 9 10 11; do slots+="$(e2e_ring_slots "$r")"; done
    # shellcheck disable=SC2086
    letters=$(e2e_slot_letters $slots)
    [ "${letters:0:16}" = "................" ] && [[ ${letters:16:8} =~ ^\.*[^.]\.*$ ]]
}
ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
dropped=""
deadline=$((SECONDS + 60))
while [ -z "$dropped" ] && [ "$SECONDS" -lt "$deadline" ]; do
    seen_at=$(ms)
    e2e_shot
    first=$E2E_SHOT
    fresh_stone || { sleep 0.1; continue; }
    # Held for a few frames, so a busy game sees it; a second drop would need 1.5 s.
    xdotool keydown space sleep 0.3 keyup space
    e2e_shot
    taken=$(($(ms) - seen_at))
    if [ "$taken" -ge 1900 ]; then
        e2e_log "the screenshot after Space came ${taken} ms after the one before; timing the next stone"
        continue
    fi
    second=$E2E_SHOT
    E2E_SHOT=$first
    before=$(e2e_count_stones "$(e2e_field)" 1 8)
    E2E_SHOT=$second
    field=$(e2e_field)
    # (A new stone may already show on ring 11: the drop calls for the next one.)
    [ "$(e2e_count_stones "$field" 1 8)" -gt "$before" ] ||
        e2e_fail "Space did not drop the stone from ring 11 onto ring 8 or below: $field"
    dropped=$taken
done
[ -n "$dropped" ] || e2e_fail "no fresh stone on ring 11 could be read quickly enough to time the drop"
e2e_log "seen: the stone dropped onto ring 8 or below (the screenshot ${dropped} ms after the one on ring 11)"
e2e_keep_shot dropped

e2e_drop_until_game_over 120
e2e_keep_shot game-over
table=()
for k in $(seq 10); do table+=("2000000000 "); done
e2e_step "the high-score page, no name entry" 30 Return e2e_game_over_page -- e2e_high_score_page "${table[@]}"
e2e_keep_shot high-scores
cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/high.dat.before" || e2e_fail "high.dat changed although the score did not qualify"
e2e_step "the main menu, new game highlighted" 15 Return \
    e2e_shows g_highscore.png 400 80 back g_highscore.png nothing:300x30 -- e2e_menu_with 2
