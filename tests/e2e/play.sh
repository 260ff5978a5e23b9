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

# Space drops the innermost stone in flight onto its stack at once. A stone that shows beyond
# ring 8 needs two seconds or more to fall to ring 7 by itself (a ring a second), and longer to
# land; dropped, it is on its stack within a frame or two. So: a screenshot, Space, a
# screenshot, all within two seconds, and only then are they read (a busy machine reads
# slowly): the stone's arm must have gained a stone on rings 1 to 6. When the first screenshot
# shows no lone stone beyond ring 8, or the pair took too long, or the busy game missed the key,
# another pair is taken after the 1.5 s the game waits between drops.
# The screen arm (1..8) of the only stone on rings 9 to 11.
outer_arm() {
    local slots="" r letters i
    for r in 9 10 11; do slots+="$(e2e_ring_slots "$r")"; done
    # shellcheck disable=SC2086
    letters=$(e2e_slot_letters $slots)
    only=${letters//./}
    [ "${#only}" = 1 ] || return 1
    for i in $(seq 0 23); do
        [ "${letters:i:1}" = . ] || { echo $((i % 8 + 1)); return 0; }
    done
}
# Stones on arm ARM, rings 1 to 6, of the current screenshot.
low_stones() {
    e2e_field | awk -v a="$1" '{ n = 0; for (r = 1; r <= 6; r++) if (substr($r, a, 1) != ".") n++; print n }'
}
ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
dropped=""
deadline=$((SECONDS + 90))
while [ -z "$dropped" ] && [ "$SECONDS" -lt "$deadline" ]; do
    e2e_game_running || e2e_fail "the game ended while timing the drop"
    started=$(ms)
    e2e_shot
    first=$E2E_SHOT
    # Held for a few frames, so a busy game sees it.
    xdotool keydown space sleep 0.3 keyup space
    e2e_shot
    second=$E2E_SHOT
    taken=$(($(ms) - started))
    E2E_SHOT=$first
    if [ "$taken" -lt 1900 ] && arm=$(outer_arm); then
        before=$(low_stones "$arm")
        E2E_SHOT=$second
        after=$(low_stones "$arm")
        if [ "$after" -gt "$before" ]; then
            dropped=$taken
            break
        fi
        e2e_log "Space did not bring the stone on arm $arm down (yet); trying the next stone"
    fi
    E2E_SHOT=$second
    sleep 1.5
done
[ -n "$dropped" ] || e2e_fail "Space never brought a stone from beyond ring 8 onto its stack within two seconds"
e2e_log "seen: Space brought the stone on arm $arm onto its stack (screenshots ${dropped} ms apart)"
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
