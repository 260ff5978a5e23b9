#!/usr/bin/env bash
# The Windows game in each language, as a player's Windows gives it: the display language comes
# from the system (under Wine, from the locale it was started in; a bare machine has none but C,
# so the test makes the three it needs with localedef), with no --language. The same walk as on
# Linux: menu, options, help, game-over page and name prompt read back by tesseract, and a name
# with the language's accents stored in Latin-1.
# Usage: languages.sh TERVIK_EXE SOURCE_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
exe=$(realpath "$1")
source "$2/tests/e2e/lib.sh"
e2e_setup windows-languages "$(command -v wine)" "$2" 800 600
unset SDL_VIDEODRIVER
export WINEPREFIX="$E2E_WORK/wine" HOME="$E2E_WORK/home"
mkdir -p "$HOME"
wine_e2e_prefix
wine_server_up || true
appdata="$E2E_WORK/wine/drive_c/users/$(id -un)/AppData/Roaming/Tervik"
mkdir -p "$appdata"
export LOCPATH="$E2E_WORK/locales"
mkdir -p "$LOCPATH"

source "$E2E_SOURCE/tests/e2e/language_walk.sh"

# CODE LOCALE OCR_LANG NAME, one language a line.
while read -r CODE locale OCR_LANG name; do
    localedef --no-archive -i "${locale%.*}" -f UTF-8 "$LOCPATH/$locale" >"$E2E_WORK/localedef.log" 2>&1 ||
        e2e_fail "localedef cannot make $locale: $(tail -n 3 "$E2E_WORK/localedef.log")"
    e2e_install_table_of 0
    cp "$E2E_WORK/high.dat" "$appdata/high.dat"
    (cd "$E2E_WORK" && exec env LC_ALL="$locale" SDL_AUDIODRIVER=dummy wine "$exe" \
        >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
    E2E_GAME_PID=$!
    # Wine's first start of a program takes long on a busy machine; the screen tells when the
    # game is up. With no window manager the keyboard goes where it is given.
    e2e_wait_for "the title in $CODE" 90 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    E2E_WINDOW=$(xdotool search --onlyvisible --name '^Tervik$' 2>/dev/null | tail -n 1)
    [ -n "$E2E_WINDOW" ] && timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || true
    language_walk "$appdata/high.dat" "$name"
    kill "$E2E_GAME_PID"
    e2e_wait_exit 30
    # The ended game's window leaves the screen before the next one is looked for.
    deadline=$((SECONDS + 30))
    while e2e_shot && e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350 ||
        xdotool search --onlyvisible --name '^Tervik$' >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the $CODE game's window stays on the screen"
        sleep 0.2
    done
done <<'LANGUAGES'
en en_US.UTF-8 eng Amy
fr fr_FR.UTF-8 fra Léa
it it_IT.UTF-8 ita Niccolò
LANGUAGES
e2e_log "English, French and Italian from the system's language"
