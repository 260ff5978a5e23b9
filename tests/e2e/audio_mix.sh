#!/usr/bin/env bash
# The mix never reaches full scale: a minute of play (turns, drops, landings, clearings, and
# the menu keys of a new game whenever one ends) over the music is recorded through SDL's disk
# audio driver, and no sample of it may touch the limits of 16-bit audio.
# Usage: audio_mix.sh GAME SOURCE_DIR DISPLAY [SECONDS]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup audio-mix "$1" "$2" 800 600 "$3"
seconds=${4:-60}
# No score of this run qualifies, so a game over leads straight back to the menu.
e2e_install_table_of 2000000000
e2e_start_game disk

# Keys are held in one xdotool call each, so a busy machine cannot stretch a press into a
# hold. Whenever the field is gone (a game ended), Return leads from the game-over page over the
# high-score page and the main menu into a new game.
hold() { xdotool keydown "$1" sleep "$2" keyup "$1"; }
# A slow machine may see the Return on the title twice and start the game at once: either way
# is fine here, so the way into play is taken from what the screen shows.
into_play() {
    e2e_octagon_shown && return 0
    e2e_menu_with 2 && hold Return 0.1
    return 1
}
e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
hold Return 0.1
e2e_wait_for "a game in play" 20 into_play
start=$(e2e_audio_bytes)

back_to_play() {
    e2e_shot
    e2e_octagon_shown && return 0
    if e2e_game_over_page || e2e_menu_with 2 ||
        e2e_shows g_highscore.png 400 80 "$E2E_BACKGROUND" g_highscore.png g_highscore2.png nothing:300x30; then
        e2e_log "not in play: Return"
        e2e_press Return
    fi
}
deadline=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    e2e_game_running || e2e_fail "the game ended during play"
    hold Right 0.6
    hold space 0.1
    hold Left 0.35
    back_to_play
done
end=$(e2e_audio_bytes)
[ "$end" -gt $((start + 10 * e2e_audio_rate)) ] || e2e_fail "too little audio was recorded ($((end - start)) bytes)"

# sox reports the extremes as fractions of full scale: 16-bit full scale is +32767 / -32768.
read -r low high < <(sox -t raw -r 44100 -e signed-integer -b 16 -c 2 "$E2E_WORK/audio.raw" -n \
    trim "$((start / 4))s" "$(((end - start) / 4))s" stat 2>&1 |
    awk '/^Maximum amplitude/ { hi = $3 } /^Minimum amplitude/ { lo = $3 } END { print lo, hi }')
e2e_log "recorded $(((end - start) / e2e_audio_rate)) s of play: samples from $low to $high of full scale"
awk -v lo="$low" -v hi="$high" 'BEGIN { exit !(hi < 32767 / 32768 && lo > -1) }' ||
    e2e_fail "the mix reached full scale (from $low to $high)"
e2e_ge "$high" 0.05 || e2e_fail "the recording is (nearly) silent: peak $high"
