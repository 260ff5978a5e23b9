# The walk through the game in one language that the Linux and the Windows language tests share:
# the main menu, the options, the help page, the game-over page and the name prompt show that
# language's pictures where the German ones stand, tesseract reads that language's words off the
# screen, and a name with the language's accents is stored as its Latin-1 bytes. Sourced after
# lib.sh and e2e_setup; CODE (de, en, fr, it) and OCR_LANG (tesseract's deu, eng, fra, ita) are
# read when the walk runs; the game is started by the caller, in a table that any score enters.
command -v tesseract >/dev/null || e2e_fail "tesseract is not installed (scripts/deps.sh test)"

# The text the game shows for a German one: its translation in po/LANG.po.
shown() {
    if [ "$CODE" = de ]; then
        printf '%s\n' "$1"
        return
    fi
    # shellcheck disable=SC2016  # expanded by msgexec's shell
    GERMAN=$1 msgexec -i "$E2E_SOURCE/po/$CODE.po" sh -c '[ "$MSGEXEC_MSGID" = "$GERMAN" ] && cat; :'
}

# Upper case without accents and without what is not a letter or a digit, one word a line: OCR
# gets letters right more often than accents, and the game's letters are its own.
words() {
    sed 'y/àâäçéèêëîïìôöòùûüÀÂÄÇÉÈÊËÎÏÌÔÖÒÙÛÜ/aaaceeeeiiiooouuuAAACEEEEIIIOOOUUU/' |
        tr '[:lower:]' '[:upper:]' | tr -c 'A-Z0-9' '\n' | grep -v '^$' || true
}

# What tesseract reads in a game rectangle (X Y W H), light letters on whatever lies below, made
# dark on white at the brightness THRESHOLD.
ocr() {
    convert "$E2E_SHOT" -crop "$(e2e_rect "$1" "$2" "$3" "$4")" +repage -colorspace Gray \
        -resize 300% -negate -threshold "$5" "$E2E_WORK/ocr.png"
    tesseract "$E2E_WORK/ocr.png" - -l "$OCR_LANG" --psm 6 2>/dev/null
}

# Succeeds when every word of the TEXTs of longer than two letters is read in the rectangle, at
# one of three thresholds (the lettering's shading and the small font's rim read best at different
# ones).
reads() {
    local x=$1 y=$2 w=$3 h=$4 text threshold seen missing
    shift 4
    for threshold in 35% 50% 65%; do
        seen=$(ocr "$x" "$y" "$w" "$h" "$threshold" | words)
        missing=""
        for text in "$@"; do
            while read -r word; do
                [ ${#word} -le 2 ] && continue
                grep -qx "$word" <<<"$seen" || missing+=" $word"
            done < <(words <<<"$text")
        done
        [ -z "$missing" ] && return 0
    done
    e2e_log "not read:$missing (read: $(tr '\n' ' ' <<<"$seen"))"
    return 1
}

# language_walk TABLE NAME: from the title on screen to NAME stored in TABLE (the game's high.dat,
# as it was before the game).
language_walk() {
    local file=$1 name=$2
    # The pictures the checks compare with are this language's.
    E2E_LANGUAGE=""
    [ "$CODE" = de ] || E2E_LANGUAGE=$CODE
    cp "$file" "$E2E_WORK/table-before"
    e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    e2e_title_to_menu
    menu_read() {
        reads 400 150 300 350 "$(shown "NEUES SPIEL")" "$(shown "HIGHSCORE")" "$(shown "OPTIONEN")" \
            "$(shown "HELP")" "$(shown "CREDITS")" "$(shown "ENDE")"
    }
    e2e_wait_for "the main menu read in $CODE" 30 menu_read
    e2e_keep_shot menu

    e2e_menu_key Down 3
    e2e_menu_key Down 4
    options_read() { reads 350 240 300 185 "$(shown SOUND)" "$(shown MUSIC)" "$(shown HINTERGRUND)"; }
    options_page() {
        e2e_shows g_optionen.png 400 80 back g_optionen.png g_optionen2.png nothing:300x30 &&
            e2e_shows soundan.png 350 250 back sound.png soundan.png soundaus.png && options_read
    }
    e2e_step "the options page read in $CODE" 30 Return e2e_menu_with 4 -- options_page
    e2e_keep_shot options
    e2e_step "the main menu, row 4" 15 Return options_page -- e2e_menu_with 4

    e2e_menu_key Down 5
    # The page's first line of text, as the language's page file holds it.
    help_line=$(tr -d '\r' <"$(e2e_dat 03.dat)" | sed -n 4p | iconv -f latin1 -t utf-8)
    help_page() {
        e2e_shows g_help.png 440 80 back g_help.png g_help2.png nothing:300x30 &&
            reads 250 100 550 340 "$help_line"
    }
    e2e_step "the help page read in $CODE" 30 Return e2e_menu_with 5 -- help_page
    e2e_keep_shot help
    e2e_step "the main menu, row 5" 15 Return help_page -- e2e_menu_with 5

    for row in 4 3 2; do e2e_menu_key Up "$row"; done
    e2e_step "a new game with its start pattern" 15 Return e2e_menu_with 2 -- e2e_start_pattern
    e2e_drop_until_game_over 120
    game_over_read() { e2e_game_over_page && reads 380 250 250 50 "$(shown "GAME OVER")"; }
    e2e_wait_for "the game-over page read in $CODE" 15 game_over_read
    e2e_keep_shot game-over

    prompt=$(shown "Ein neuer Highscore!!! Bitte Name eingeben:")
    prompt_read() { e2e_text_line_at 300 250 "$prompt" && reads 296 246 504 24 "$prompt"; }
    e2e_step "the name prompt read in $CODE" 15 Return game_over_read -- prompt_read
    e2e_keep_shot name-prompt

    e2e_type "$name"
    e2e_wait_for "the typed name" 15 e2e_text_line_at 300 300 "$name"
    wait_written() { ! cmp -s "$file" "$E2E_WORK/table-before"; }
    e2e_step "high.dat rewritten" 15 Return prompt_read -- wait_written
    expected=$(iconv -f utf-8 -t latin1 <<<"$name" | od -An -tx1 | tr -d ' \n')
    stored=$(sed -n 20p "$file" | tr -d '\r' | od -An -tx1 | tr -d ' \n')
    [ "$stored" = "$expected" ] || e2e_fail "the name is not stored as Latin-1 $expected: $stored"
    e2e_log "$name stored as Latin-1 bytes $stored"
}
