#!/usr/bin/env bash
# The pages of text: help and credits draw every line of their embedded texts at their places
# (help at x 250 from y 100, credits at x 400 from y 350), and the high-score page lists the
# table from high.dat at (350, 450 - 30 k), the best entry on top.
# Usage: text_pages.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup text-pages "$1" "$2" 800 600 "$3"
e2e_install_default_table
e2e_start_game dummy

# Lines of a text from dat/, without their CR LF; the last line has no line break.
mapfile -t help_lines < <(tr -d '\r' <"$E2E_SOURCE/dat/03.dat"; echo)
mapfile -t credits_lines < <(tr -d '\r' <"$E2E_SOURCE/dat/01.dat"; echo)
[ "${#help_lines[@]}" = 21 ] || e2e_fail "the help text has ${#help_lines[@]} lines, not 21"
[ "${#credits_lines[@]}" = 4 ] || e2e_fail "the credits text has ${#credits_lines[@]} lines, not 4"

# Every line of a text at (x, y0 + step * i); empty lines must stay empty.
text_at() {
    local x=$1 y=$2 step=$3 line
    shift 3
    for line in "$@"; do
        e2e_text_line_at "$x" "$y" "$line" || return 1
        y=$((y + step))
    done
}

e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
e2e_title_to_menu
for row in 3 4 5; do
    e2e_menu_key Down "$row"
done

help_heading() { e2e_shows g_help.png 440 80 back g_help.png g_help2.png nothing:300x30; }
credits_heading() { e2e_shows g_credits.png 400 100 back g_credits.png g_credits2.png nothing:300x30; }
help_page() {
    e2e_shows g_help.png 440 80 back g_help.png g_help2.png nothing:300x30 &&
        text_at 250 100 20 "${help_lines[@]}"
}
e2e_step "the help page with all 21 lines in place" 60 Return e2e_menu_with 5 -- help_page
e2e_keep_shot help
e2e_step "the main menu, row 5" 15 Return help_heading -- e2e_menu_with 5

e2e_menu_key Down 6
credits_page() {
    e2e_shows g_credits.png 400 100 back g_credits.png g_credits2.png nothing:300x30 &&
        e2e_shows logo.png 360 140 back logo.png nothing:250x188 &&
        text_at 400 350 50 "${credits_lines[@]}"
}
e2e_step "the credits page: heading, logo and 4 lines in place" 30 Return e2e_menu_with 6 -- credits_page
e2e_keep_shot credits
e2e_step "the main menu, row 6" 15 Return credits_heading -- e2e_menu_with 6

for row in 5 4 3; do
    e2e_menu_key Up "$row"
done
# The table as the file holds it: score and name lines, entry 0 (the lowest) first.
mapfile -t table_lines < <(tr -d '\r' <"$E2E_WORK/high.dat")
entries=()
for k in $(seq 0 9); do entries+=("${table_lines[2 * k]} ${table_lines[2 * k + 1]}"); done
e2e_step "the high-score page with the table of high.dat" 30 Return e2e_menu_with 3 -- \
    e2e_high_score_page "${entries[@]}"
e2e_keep_shot high-scores
e2e_step "the main menu, row 3" 15 Return e2e_shows g_highscore.png 400 80 back g_highscore.png nothing:300x30 -- \
    e2e_menu_with 3
