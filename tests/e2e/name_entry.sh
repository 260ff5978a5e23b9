#!/usr/bin/env bash
# A game whose score enters the table: from a table of ten zeros any score qualifies and goes to
# the top. The name is typed with an umlaut; high.dat must then hold 20 CR LF lines in ascending
# order with the name as Latin-1 bytes, and the high-score page must list it on top.
# Usage: name_entry.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup name-entry "$1" "$2" 800 600 "$3"
e2e_install_table_of 0
cp "$E2E_WORK/high.dat" "$E2E_WORK/table-before"
e2e_start_game dummy
e2e_title_to_new_game
e2e_drop_until_game_over 120
e2e_keep_shot game-over

prompt="Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_step "the name entry" 15 Return e2e_game_over_page -- e2e_text_line_at 300 250 "$prompt"
e2e_shot
e2e_text_line_at 300 300 "" || e2e_fail "the name entry does not start with an empty name"
e2e_type "Jörg"
e2e_wait_for "the typed name at (300, 300)" 15 e2e_text_line_at 300 300 "Jörg"
e2e_keep_shot name-typed

# The file as the game wrote it: twenty lines, each ending in CR LF, nothing else.
file="$E2E_WORK/high.dat"
wait_written() { ! cmp -s "$file" "$E2E_WORK/table-before"; }
e2e_step "high.dat rewritten" 15 Return e2e_text_line_at 300 300 "Jörg" -- wait_written
lines=$(tr -cd '\n' <"$file" | wc -c)
crlf=$(grep -c $'\r$' "$file" || true)
[ "$lines" = 20 ] && [ "$crlf" = 20 ] && [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
    e2e_fail "high.dat is not 20 lines ending in CR LF: $(od -c "$file" | head -20)"
mapfile -t table < <(tr -d '\r' <"$file")
score=${table[18]}
[[ $score =~ ^[1-9][0-9]*$ ]] || e2e_fail "the new top score in high.dat is not a positive number: '$score'"
for k in $(seq 0 8); do
    [ "${table[2 * k]}" = 0 ] && [ -z "${table[2 * k + 1]}" ] ||
        e2e_fail "entry $k of high.dat is not the old 0 with an empty name"
done
# J, o with diaeresis as the single byte F6, r, g.
[ "$(sed -n 20p "$file" | od -An -tx1 | tr -d ' \n')" = 4af672670d0a ] ||
    e2e_fail "the name is not stored as the Latin-1 bytes of Jörg: $(sed -n 20p "$file" | od -An -tx1)"
e2e_log "high.dat: 20 CR LF lines, zeros below, $score for J\\xf6rg on top"

entries=()
for k in $(seq 9); do entries+=("0 "); done
entries+=("$score Jörg")
e2e_wait_for "the high-score page with the new entry on top" 30 e2e_high_score_page "${entries[@]}"
e2e_keep_shot high-scores
[ -z "$(find "$E2E_WORK" -maxdepth 1 -name 'high.dat?*')" ] || e2e_fail "a temporary score file was left behind"
