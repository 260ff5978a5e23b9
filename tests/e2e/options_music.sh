#!/usr/bin/env bash
# The options page: its pictures for each cursor and setting, and the music switch. Switched
# off, the music must keep playing until Enter leaves the page, and be silent from then on; the
# mixer's output is read from SDL's disk audio driver, which writes it in real time.
# Usage: options_music.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup options-music "$1" "$2" 800 600 "$3"
e2e_install_default_table
e2e_start_game disk
e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
e2e_title_to_menu

second=$e2e_audio_rate
mark=$(e2e_audio_bytes)
e2e_wait_audio $((mark + second))
music=$(e2e_audio_rms "$mark" $((mark + second)))
e2e_ge "$music" 0.005 || e2e_fail "no music in the main menu (RMS $music)"
e2e_log "music in the menu: RMS $music"

# The page: heading, sound row, music row, background row and its numeral, each one of the
# pictures it may show.
options_page() {
    e2e_shows g_optionen.png 400 80 back g_optionen.png g_optionen2.png nothing:300x30 &&
        e2e_shows "$1" 350 250 back sound.png soundan.png soundaus.png &&
        e2e_shows "$2" 350 300 back music.png musican.png musicaus.png &&
        e2e_shows hintergrund.png 350 360 back hintergrund.png nothing:300x57 &&
        e2e_shows "$3" 650 360 back 1.jpg 2.jpg 12.jpg 22.jpg
}
e2e_menu_key Down 3
e2e_menu_key Down 4
opened=$(e2e_audio_bytes)
e2e_step "the options page, cursor on sound (on)" 15 Return e2e_menu_with 4 -- \
    options_page soundan.png music.png 1.jpg
e2e_keep_shot options

# Sound effects off first, so that no menu sound plays over the music from here on.
e2e_step "sound switched off" 15 Right options_page soundan.png music.png 1.jpg -- \
    options_page soundaus.png music.png 1.jpg
e2e_step "cursor on music (on)" 15 Down options_page soundaus.png music.png 1.jpg -- \
    options_page sound.png musican.png 1.jpg
e2e_step "music switched off, still on the page" 15 Right options_page sound.png musican.png 1.jpg -- \
    options_page sound.png musicaus.png 1.jpg
e2e_keep_shot music-off
switched=$(e2e_audio_bytes)

# Still on the page: the music plays on. The window starts after the menu sound of the Enter
# that opened the page (1.8 s long) has ended.
from=$((opened + 2 * second))
[ "$from" -gt "$switched" ] || from=$switched
e2e_wait_audio $((from + second))
e2e_shot
options_page sound.png musicaus.png 1.jpg || e2e_fail "the options page went away unasked"
on_page=$(e2e_audio_rms "$from" $((from + second)))
e2e_ge "$on_page" 0.005 || e2e_fail "the music went silent before the page was left (RMS $on_page)"
e2e_log "music switched off, page still open: RMS $on_page"

# Enter leaves the page (without a sound: effects are off). The Down on the page moved the
# main menu's cursor as well, from row 4 to row 5.
e2e_step "the main menu, row 5 highlighted" 15 Return options_page sound.png musicaus.png 1.jpg -- \
    e2e_menu_with 5
left=$(e2e_audio_bytes)
from=$((left + second / 4))
e2e_wait_audio $((from + second))
after=$(e2e_audio_rms "$from" $((from + second)))
e2e_audio_silent "$from" "$second" ||
    e2e_fail "the music still sounds after leaving the page (RMS $after)"
e2e_log "page left: one second of silence (RMS $after)"

# Switched on again, it is heard again once the page is left.
e2e_menu_key Up 4
e2e_step "the options page, cursor on music (off)" 15 Return e2e_menu_with 4 -- \
    options_page sound.png musicaus.png 1.jpg
e2e_step "music switched on" 15 Left options_page sound.png musicaus.png 1.jpg -- \
    options_page sound.png musican.png 1.jpg
e2e_step "the main menu" 15 Return options_page sound.png musican.png 1.jpg -- e2e_menu_with 4
from=$(($(e2e_audio_bytes) + second / 4))
e2e_wait_audio $((from + second))
again=$(e2e_audio_rms "$from" $((from + second)))
e2e_ge "$again" 0.005 || e2e_fail "the music did not come back (RMS $again)"
e2e_log "music back on: RMS $again"
