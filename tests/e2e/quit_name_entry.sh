#!/usr/bin/env bash
# Quitting while the name is typed keeps the score: the table is saved with the name typed so
# far, exactly as Enter would save it, and the game ends with exit code 0. HOW is "close" (the
# window's close button) or a signal name (HUP, TERM, INT) sent to the game.
# Usage: quit_name_entry.sh GAME SOURCE_DIR CLOSE_WINDOW_TOOL HOW DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
close_tool=$(realpath "$3")
how=$4
e2e_setup "quit-name-entry-$how" "$1" "$2" 800 600 "$5"
e2e_install_table_of 0
cp "$E2E_WORK/high.dat" "$E2E_WORK/table-before"
e2e_start_game dummy
e2e_title_to_new_game
e2e_drop_until_game_over 120

e2e_press Return
e2e_wait_for "the name entry" 5 e2e_text_line_at 300 250 "Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_type "Ab"
e2e_wait_for "the typed name at (300, 300)" 5 e2e_text_line_at 300 300 "Ab"
cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/table-before" || e2e_fail "high.dat changed before the entry ended"
if [ "$how" = close ]; then
    "$close_tool" "$E2E_WINDOW" || e2e_fail "could not send the close message"
else
    kill -s "$how" "$E2E_GAME_PID"
fi
e2e_wait_exit 10
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "quitting ($how) during the name entry gave exit code $E2E_GAME_RC"

# The table as Enter would have written it: the new score on top under "Ab", the zeros below.
mapfile -t table < <(tr -d '\r' <"$E2E_WORK/high.dat")
[[ ${table[18]} =~ ^[1-9][0-9]*$ ]] && [ "${table[19]}" = Ab ] ||
    e2e_fail "the top entry of high.dat is not a new score for Ab: '${table[18]}' '${table[19]}'"
for k in $(seq 0 8); do
    [ "${table[2 * k]}" = 0 ] && [ -z "${table[2 * k + 1]}" ] ||
        e2e_fail "entry $k of high.dat is not the old 0 with an empty name"
done
[ "$(grep -c $'\r$' "$E2E_WORK/high.dat")" = 20 ] || e2e_fail "high.dat is not 20 CR LF lines"
[ -z "$(find "$E2E_WORK" -maxdepth 1 -name '.tervik-save-*')" ] || e2e_fail "a temporary score file was left behind"
e2e_log "quit ($how) during the name entry: exit code 0, ${table[18]} for Ab saved on top"
