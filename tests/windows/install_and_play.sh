#!/usr/bin/env bash
# The player's way on Windows, under Wine on a private X server, with a sound card (Wine's
# WASAPI over ALSA's null device): the installer runs silently into a fresh Wine prefix; the
# installed game, started from another folder, seeds %APPDATA%\Tervik\high.dat from the table
# installed beside it (read-only, as an install folder is for players) and opens the sound; the
# title music and an effect in play really sound (SDL's disk driver); with no sound device at
# all the game plays silently and says so once in tervik.log; a start that fails before the
# window shows a message box; a game played to its end, while another copy of the game runs,
# takes a name with an umlaut, and the table then holds it in Latin-1 with CR LF lines, with
# no temporary file left beside it. The end of the Windows session during a name entry saves the
# name typed so far. Uninstalling keeps the table.
# Usage: install_and_play.sh SETUP_EXE SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
source "$2/tests/e2e/lib.sh"
setup=$(realpath "$1")
e2e_setup windows-install "$(command -v wine)" "$2" 800 600
# The shared set-up asks SDL for X11, which is right for the Linux game; SDL inside a Windows
# program has only its Windows driver, and would find no display at all.
unset SDL_VIDEODRIVER

export WINEPREFIX="$E2E_WORK/wine"
# A home of the test's own, whose ALSA configuration makes the null device the default: Wine's
# WASAPI then finds a sound card, as nearly every player's Windows has, and nothing of the
# machine's own configuration is touched. Nothing is heard and no kernel device is needed.
export HOME="$E2E_WORK/home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$HOME/.asoundrc"
wine_done() { timeout 60 wineserver -w || true; }
wine_e2e_prefix

start=$SECONDS
# In German, whatever language Wine gives the installer: the entries below are checked by name.
timeout 300 wine "$setup" /S /LANG=1031 >"$E2E_WORK/setup.log" 2>&1 || e2e_fail "the silent install failed"
wine_done
e2e_log "silent install in $((SECONDS - start)) s"
drive_c="$WINEPREFIX/drive_c"
program_dir="$drive_c/Program Files/Tervik"
for f in tervik.exe high.dat uninstall.exe licenses/tervik.txt licenses/libsdl2.txt; do
    [ -f "$program_dir/$f" ] || e2e_fail "the install has no $f: $(ls -R "$program_dir" 2>&1 | head -20)"
done
cmp -s "$program_dir/high.dat" "$E2E_SOURCE/data/high.dat" || e2e_fail "the installed default table differs"
bash "$E2E_SOURCE/tests/dist/no_test_pad.sh" "$E2E_SOURCE" "$program_dir/tervik.exe" ||
    e2e_fail "the installed program holds the test pad"
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tervik.lnk" ] ||
    e2e_fail "no Start-menu entry"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tervik' /v UninstallString \
    >"$E2E_WORK/reg.log" 2>&1 || e2e_fail "no uninstaller entry: $(cat "$E2E_WORK/reg.log")"
replay_link="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Letztes Spiel ansehen.lnk"
[ -f "$replay_link" ] || e2e_fail "no Start-menu entry Letztes Spiel ansehen"
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tervik deinstallieren.lnk" ] ||
    e2e_fail "no Start-menu entry Tervik deinstallieren"
wine reg query 'HKLM\Software\Classes\.tvr' /ve >"$E2E_WORK/reg-tvr.log" 2>&1 &&
    grep -q 'Tervik.Recording' "$E2E_WORK/reg-tvr.log" || e2e_fail ".tvr is not registered: $(cat "$E2E_WORK/reg-tvr.log")"
wine reg query 'HKLM\Software\Classes\Tervik.Recording\shell\open\command' /ve >"$E2E_WORK/reg-open.log" 2>&1 &&
    grep -q -- '--replay "%1"' "$E2E_WORK/reg-open.log" || e2e_fail "a .tvr does not open in the game: $(cat "$E2E_WORK/reg-open.log")"

appdata="$drive_c/users/$(id -un)/AppData/Roaming/Tervik"
table="$appdata/high.dat"
elsewhere="$E2E_WORK/elsewhere"
mkdir -p "$elsewhere"
# The game in German, the language whose pictures and texts these checks know. Wine takes the
# display language from the locale, and a bare system has no German one to give it.
german=(--language de)
# start_installed [ENV...]: the installed game, with the environment ENV.
start_installed() {
    (cd "$elsewhere" && exec env "$@" wine 'C:\Program Files\Tervik\tervik.exe' "${german[@]}" \
        >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
    E2E_GAME_PID=$!
    e2e_log "game pid $E2E_GAME_PID"
    # Wine's first start of a program in a new prefix takes long on a busy machine. The screen
    # tells when the game is up: a window of a program ended a moment ago may still be listed.
    e2e_wait_for "the title" 90 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    focus_game_window
}

# Gives the keyboard to the game's window other than EXCEPT. With no window manager on the X
# server, the focus can stay with a window that has just closed (an ended game's), and keys
# then reach nobody.
focus_game_window() {
    local except=${1:-} window
    window=$(xdotool search --onlyvisible --name '^Tervik$' 2>/dev/null | grep -vx "${except:-none}" | tail -n 1)
    [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
    E2E_WINDOW=$window
}

# Ends the game, and waits for its window to leave the screen, so that the next start is not
# taken for this one.
stop_game() {
    kill "$E2E_GAME_PID"
    e2e_wait_exit 30
    local deadline=$((SECONDS + 30))
    while e2e_shot && e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the ended game's window stays on the screen"
        sleep 0.2
    done
}

# Whether the game PID draws with Direct3D: under Wine that is wined3d, with its command thread.
draws_with_direct3d() { grep -qx wined3d_cs /proc/"$1"/task/*/comm 2>/dev/null; }

# The lines of tervik.log that say the game plays without sound.
silent_lines() { { cat "$appdata/tervik.log" 2>/dev/null || true; } | grep -c 'kein Ton' || true; }

# A player may not write in the install folder: Windows gives players Program Files read-only.
chmod -R a-w "$program_dir"

# First start: the default table is copied for the player, and only there, as a table the
# player may write. The title's music opens on the sound card.
start_installed
cmp -s "$table" "$E2E_SOURCE/data/high.dat" || e2e_fail "%APPDATA%\\Tervik\\high.dat was not seeded from the default"
[ -z "$(ls -A "$elsewhere")" ] || e2e_fail "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
[ -w "$table" ] && [ "$(stat -c %a "$table")" != "$(stat -c %a "$program_dir/high.dat")" ] ||
    e2e_fail "the seeded table is read-only like the one it was copied from"
e2e_title_to_menu
[ "$(silent_lines)" = 0 ] || e2e_fail "no sound with a sound card: $(cat "$appdata/tervik.log")"
! draws_with_direct3d "$E2E_GAME_PID" || e2e_fail "under Wine the game draws with Direct3D, not OpenGL"
e2e_log "the title music played on the sound card; the seeded table is writable"
stop_game

# What the player hears, written by SDL's disk driver: a Windows path, since the game changes
# its folder.
start_installed SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="Z:$E2E_WORK/audio.raw"
e2e_check_audible
stop_game

# No sound device at all: the game plays silently and says so once.
mv "$HOME/.asoundrc" "$HOME/asoundrc.off"
start_installed
e2e_title_to_menu
e2e_step "a new game" 30 Return e2e_menu_with 2 -- e2e_start_pattern
[ "$(silent_lines)" = 1 ] || e2e_fail "without a sound device tervik.log should say so once: $(cat "$appdata/tervik.log" 2>&1)"
e2e_log "no sound device: silent play, one line in tervik.log"
stop_game
mv "$HOME/asoundrc.off" "$HOME/.asoundrc"

# A start that fails before the window exists (here no video driver SDL knows): the player, who
# has no console, sees why in a message box, in Windows' words.
start_failure_box() { xdotool search --onlyvisible --name '^Tervik$' >/dev/null 2>&1; }
(cd "$elsewhere" && exec env SDL_VIDEODRIVER=nonesuch wine 'C:\Program Files\Tervik\tervik.exe' "${german[@]}" \
    >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
E2E_GAME_PID=$!
e2e_wait_for "a message box" 60 start_failure_box
e2e_keep_shot start-failure
! grep -q DISPLAY "$E2E_WORK/game.stderr" || e2e_fail "the failed start speaks of X: $(cat "$E2E_WORK/game.stderr")"
# The box has the keyboard once the pointer is over it (the X server has no window manager).
box=$(xdotool search --onlyvisible --name '^Tervik$' | head -n 1)
xdotool mousemove --window "$box" 20 20 sleep 0.5 key Return
e2e_wait_exit 30
xdotool mousemove 0 0
[ "$E2E_GAME_RC" != 0 ] || e2e_fail "the failed start ended with exit code 0"
e2e_log "a start without a window: a message box ($(tail -n 1 "$E2E_WORK/game.stderr"))"

# The world table: a tervik-scores of the Linux build on 127.0.0.1, set as the player does it,
# through the installed program. The game played below is sent there.
scores_program="$E2E_SOURCE/build/tervik-scores"
[ -x "$scores_program" ] ||
    e2e_fail "no $scores_program: the Windows game's world table needs the Linux build's server (./test.sh builds it first)"
e2e_start_scores "$scores_program"
(cd "$elsewhere" && wine 'C:\Program Files\Tervik\tervik.exe' --world "$E2E_SCORES_URL" \
    >"$E2E_WORK/world.out" 2>&1) || e2e_fail "tervik.exe --world failed: $(cat "$E2E_WORK/world.out")"
[ "$(tr -d '\r' <"$appdata/world.txt")" = "$E2E_SCORES_URL" ] ||
    e2e_fail "%APPDATA%\\Tervik\\world.txt does not hold $E2E_SCORES_URL: $(cat "$appdata/world.txt" 2>&1)"
e2e_log "world table set: $E2E_SCORES_URL"

# A table that any score enters, so the name entry comes: the seeding must keep it.
e2e_install_table_of 0
cp "$E2E_WORK/high.dat" "$table"
cp "$table" "$E2E_WORK/table-before"
# Another copy of the game runs all the while in the same score folder, as when a player starts
# it twice: both start (each clearing what killed saves left), and the one played saves. Under
# Wine the game draws with OpenGL, as the copies before did; the one played draws with Direct3D,
# as it does on Windows.
start_installed
other_pid=$E2E_GAME_PID
windows_shown() { [ "$(xdotool search --onlyvisible --name '^Tervik$' 2>/dev/null | wc -l)" -ge "$1" ]; }
(cd "$elsewhere" && exec env SDL_RENDER_DRIVER=direct3d wine 'C:\Program Files\Tervik\tervik.exe' "${german[@]}" \
    >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
E2E_GAME_PID=$!
first_window=$E2E_WINDOW
e2e_wait_for "a second copy's window over the first" 90 windows_shown 2
focus_game_window "$first_window"
# Its window shows before its renderer is made.
e2e_wait_for "the played copy drawing with Direct3D" 60 draws_with_direct3d "$E2E_GAME_PID"
e2e_title_to_new_game
e2e_drop_until_game_over 180
e2e_enter_name "$table" "Jörg" 30

lines=$(tr -cd '\n' <"$table" | wc -c)
crlf=$(grep -c $'\r$' "$table" || true)
[ "$lines" = 20 ] && [ "$crlf" = 20 ] || e2e_fail "high.dat is not 20 lines ending in CR LF: $(od -c "$table" | head -20)"
# J, o with diaeresis as the single byte F6, r, g.
[ "$(sed -n 20p "$table" | od -An -tx1 | tr -d ' \n')" = 4af672670d0a ] ||
    e2e_fail "the name is not stored as the Latin-1 bytes of Jörg: $(sed -n 20p "$table" | od -An -tx1)"
score=$(sed -n 19p "$table" | tr -d '\r')
[[ $score =~ ^[1-9][0-9]*$ ]] || e2e_fail "the new top score is not a positive number: '$score'"
# The game's recordings live in replays/ beside the table; anything else there is a leftover.
leftovers=$(find "$appdata" -mindepth 1 ! -name high.dat ! -name tervik.log ! -path "$appdata/replays" \
    ! -path "$appdata/replays/*.tvr" ! -name world.txt ! -path "$appdata/world-outbox" \
    ! -path "$appdata/world-outbox/*")
ls "$appdata/replays/last.tvr" >/dev/null 2>&1 || e2e_fail "the game played was not recorded as replays/last.tvr"
[ -z "$leftovers" ] || e2e_fail "left beside the table: $leftovers"
e2e_wait_for "the high-score page" 30 e2e_high_score_page "0 " "0 " "0 " "0 " "0 " "0 " "0 " "0 " "0 " "$score Jörg"
e2e_log "%APPDATA%\\Tervik\\high.dat: 20 CR LF lines, $score for J\\xf6rg on top"
e2e_wait_for "the game in the world table as Jörg with $score" 60 e2e_world_lists "Jörg" "$score"
[ -z "$(ls -A "$appdata/world-outbox")" ] || e2e_fail "the sent game stays in the outbox: $(ls "$appdata/world-outbox")"
e2e_log "world table: $(cat "$E2E_WORK/scores-table.json")"
kill -0 "$other_pid" || e2e_fail "the other copy of the game ended meanwhile"
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
e2e_log "the other copy ran beside it to the end"
stop_game

# Windows logging off while a name is typed: as with the close button, the name typed so far is
# saved and the game ends. Wine's end of session sends the same messages Windows does.
cp "$table" "$E2E_WORK/table-before"
start_installed
e2e_title_to_new_game
e2e_drop_until_game_over 180
prompt="Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_step "the name entry" 30 Return e2e_game_over_page -- e2e_text_line_at 300 250 "$prompt"
e2e_type "Ute"
e2e_wait_for "the typed name at (300, 300)" 30 e2e_text_line_at 300 300 "Ute"
timeout 60 wineboot --end-session >"$E2E_WORK/end-session.log" 2>&1 || true
e2e_wait_exit 60
tr -d '\r' <"$table" | grep -qx Ute || e2e_fail "the name typed when the session ended was not saved: $(od -c "$table" | head -20)"
e2e_log "the session's end saved the name typed so far"

# That game was recorded, and the recording replays to its end on this build, printing its line
# on stdout although tervik.exe is a window program.
[ -s "$appdata/replays/last.tvr" ] || e2e_fail "no recording of the game in $appdata/replays"
line=$(cd "$elsewhere" && wine 'C:\Program Files\Tervik\tervik.exe' --replay "$appdata/replays/last.tvr" --verify 2>"$E2E_WORK/verify.err" | tr -d '\r') ||
    e2e_fail "--verify refused the game's recording: $(cat "$E2E_WORK/verify.err")"
[[ $line =~ ^score\ [0-9]+\ rows\ [0-9]+\ level\ [0-9]+$ ]] || e2e_fail "--verify printed: $line"
e2e_log "the recording verifies: $line"
# Left beside the build for tests/replay/across_systems.sh, which plays it on the other builds.
cp "$appdata/replays/last.tvr" "$(dirname "$setup")/../made-on-windows.tvr"

# Uninstalling removes the program and keeps the player's table.
chmod -R u+w "$program_dir"
cp "$table" "$E2E_WORK/table-before"
timeout 300 wine "$program_dir/uninstall.exe" /S >"$E2E_WORK/uninstall.log" 2>&1 || e2e_fail "the uninstall failed"
wine_done
deadline=$((SECONDS + 60))
# The uninstaller copies itself away and runs from there: wait for the program to go.
while [ -e "$program_dir/tervik.exe" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the uninstall left tervik.exe"
    sleep 0.5
done
cmp -s "$table" "$E2E_WORK/table-before" || e2e_fail "the uninstall touched the table"
[ ! -e "$replay_link" ] || e2e_fail "the uninstall left the Start-menu entry Letztes Spiel ansehen"
if wine reg query 'HKLM\Software\Classes\Tervik.Recording' >/dev/null 2>&1 ||
    wine reg query 'HKLM\Software\Classes\.tvr' >/dev/null 2>&1; then
    e2e_fail "the uninstall left .tvr registered"
fi
e2e_log "uninstalled; the table stays"
