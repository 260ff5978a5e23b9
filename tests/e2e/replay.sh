#!/usr/bin/env bash
# A game played in the real program is recorded into replays/last.tvr, which --verify checks
# without a display; high.dat stays as it was. Watching the recording shows the game with the
# keys listed at the bottom and a bar of how far it has come; Space pauses it, Backspace goes back
# to its start and Up 10 s forward, Right runs it flat out to its game-over page, and the program
# then ends by itself; Escape leaves at once. A damaged file is refused with one line.
# Usage: replay.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup replay "$1" "$2" 800 600 "$3"
e2e_install_table_of 2000000000
cp "$E2E_WORK/high.dat" "$E2E_WORK/high.dat.before"

e2e_start_game dummy
e2e_title_to_new_game
e2e_drop_until_game_over 120
# The recording ends when the table page follows the game-over page.
recorded() { [ -s "$E2E_WORK/replays/last.tvr" ]; }
e2e_step "the recording written after the game-over page" 30 Return e2e_game_over_page -- recorded
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 20
cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/high.dat.before" || e2e_fail "high.dat changed"

line=$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BINARY" --replay replays/last.tvr --verify 2>"$E2E_WORK/verify.err") ||
    e2e_fail "--verify refused the game's own recording: $(cat "$E2E_WORK/verify.err")"
[[ $line =~ ^score\ [0-9]+\ rows\ [0-9]+\ level\ [0-9]+$ ]] || e2e_fail "--verify printed: $line"
e2e_log "verified: $line"

head -c 100 "$E2E_WORK/replays/last.tvr" >"$E2E_WORK/cut.tvr"
if (cd "$E2E_WORK" && env -u DISPLAY "$E2E_BINARY" --replay cut.tvr --verify >"$E2E_WORK/cut.out" 2>"$E2E_WORK/cut.err"); then
    e2e_fail "a cut recording was taken"
fi
[ ! -s "$E2E_WORK/cut.out" ] && [ "$(wc -l <"$E2E_WORK/cut.err")" = 1 ] && grep -q 'abgeschnitten' "$E2E_WORK/cut.err" ||
    e2e_fail "a cut recording was not refused with one line: $(cat "$E2E_WORK/cut.err")"

watch() {
    (cd "$E2E_WORK" && exec env SDL_AUDIODRIVER=dummy "$E2E_BINARY" --replay replays/last.tvr \
        >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
    e2e_await_window $!
}
# The keys' line (its u stands for the u with two dots: only where the ink starts and ends is
# judged) and the right end of the bar's white part along the bottom edge, 0 while none is
# played.
legend="Esc Ende  Leertaste Pause  Links/Rechts Tempo  Runter Schritt  Hoch +10 s  Rucktaste Anfang"
legend_shown() { e2e_text_line_at 16 564 "$legend"; }
bar_end() {
    local span
    span=$(e2e_white_span 16 598 768 1)
    if [ "$span" = none ]; then echo 0; else echo "${span#* }"; fi
}
bar_at() { [ "$(bar_end)" = "$1" ]; }
bar_past() { [ "$(bar_end)" -gt "$1" ]; }

watch
e2e_wait_for "the recorded game" 20 e2e_octagon_shown
# Paused only once some of the game is behind it: a busy machine may show the first frames late.
e2e_wait_for "the bar of the game played so far" 20 bar_past 16
e2e_step "Space pauses" 20 space e2e_text_line_at 16 8 "" -- e2e_text_line_at 16 8 Pause
e2e_wait_for "the keys listed at the bottom" 20 legend_shown
paused_at=$(bar_end)
[ "$paused_at" -gt 16 ] || e2e_fail "no bar of the game played so far (it ends at x $paused_at)"
e2e_keep_shot watch-paused
e2e_step "Backspace goes back to the start, still paused" 20 BackSpace bar_at "$paused_at" -- \
    bar_at 0
e2e_text_line_at 16 8 Pause || e2e_fail "the pause was lost going back"
e2e_step "Up jumps 10 s forward" 20 Up bar_at 0 -- bar_past 100
e2e_log "the bar ended at x $paused_at when paused, at x $(bar_end) 10 s after the start"
e2e_keep_shot watch-jumped
e2e_step "Space continues" 20 space e2e_text_line_at 16 8 Pause -- e2e_text_line_at 16 8 ""
e2e_step "Right doubles the speed" 20 Right e2e_text_line_at 16 8 "" -- e2e_text_line_at 16 8 2x
e2e_press Right Right Right
e2e_wait_for "the game-over page at the end" 60 e2e_game_over_page
e2e_wait_exit 20
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "watching ended with exit code $E2E_GAME_RC"

watch
e2e_wait_for "the recorded game again" 20 e2e_octagon_shown
e2e_press Escape
e2e_wait_exit 20
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "leaving with Escape ended with exit code $E2E_GAME_RC"
e2e_log "passed"
