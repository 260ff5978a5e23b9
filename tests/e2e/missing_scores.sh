#!/usr/bin/env bash
# Without a readable high.dat the game stops at the high-score caption: "Konnte Highscore nicht
# öffnen" on stderr, exit code 1, and no music played before it. Tried with no file at all and
# with things that are no regular file, which must neither abort the game nor make it wait for
# ever.
# Whether the message box shows as well depends on the X server: SDL draws it with core fonts.
# FONTS "core" gives the server those of Debian's xfonts-base: the box must show over the
# caption and be answered. "none" leaves it only its built-in ones, as a minimal system has
# them: the box cannot open, and the game must end at once all the same.
# Usage: missing_scores.sh GAME SOURCE_DIR CLOSE_WINDOW_TOOL FONTS DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
close_tool=$(realpath "$3")
fonts=$4
case $fonts in
    core)
        core_fonts=/usr/share/fonts/X11/misc
        if [ ! -f "$core_fonts/fonts.dir" ]; then
            echo "skipped: no core fonts in $core_fonts (Debian's xfonts-base) for a message box"
            exit 77
        fi
        E2E_XVFB_ARGS=(-fp "$core_fonts")
        ;;
    none) E2E_XVFB_ARGS=(-fp built-ins) ;;
    *) echo "FONTS must be core or none, not '$fonts'" >&2; exit 2 ;;
esac
e2e_setup "missing-scores-$fonts" "$1" "$2" 800 600 "$5"

# The message box is a second window with the game's title (named in UTF-8, which xdotool's
# search does not read).
message_box() {
    # A window that goes away during the walk makes xwininfo fail: that reading finds nothing.
    { xwininfo -root -tree 2>/dev/null || true; } | awk '$2 == "\"Tervik\":" { print $1 }' |
        while read -r id; do [ "$((id))" = "$E2E_WINDOW" ] || echo "$id"; done | sed -n 1p
}

for kind in missing folder fifo zero-device; do
    rm -rf "$E2E_WORK/high.dat" "$E2E_WORK/audio.raw"
    case $kind in
        folder) mkdir "$E2E_WORK/high.dat" ;;
        fifo) mkfifo "$E2E_WORK/high.dat" ;;
        zero-device) ln -s /dev/zero "$E2E_WORK/high.dat" ;;
    esac
    if [ "$fonts" = core ]; then
        e2e_start_game disk
        box=""
        deadline=$((SECONDS + 15))
        until box=$(message_box) && [ -n "$box" ]; do
            e2e_game_running || e2e_fail "$kind high.dat: the game ended without a message box"
            [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$kind high.dat: no message box within 15 s"
            sleep 0.1
        done
        e2e_shot
        e2e_keep_shot "message-box-$kind"
        # The caption of the step that failed is still on screen beside the box: the title,
        # which would cover it, never came.
        E2E_BACKGROUND=none
        e2e_text_line_at 320 300 "loading...highscores" || e2e_fail "the caption 'loading...highscores' is not at (320, 300)"
        "$close_tool" "$box" || e2e_fail "could not close the message box"
    else
        # The game may end before its window could be found: do not wait for it.
        e2e_launch_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/audio.raw"
    fi
    e2e_wait_exit 20
    [ "$E2E_GAME_RC" = 1 ] || e2e_fail "$kind high.dat: exit code $E2E_GAME_RC, not 1"
    grep -q "Konnte Highscore nicht öffnen" "$E2E_WORK/game.stderr" ||
        e2e_fail "$kind high.dat: stderr does not say 'Konnte Highscore nicht öffnen'"
    e2e_log "$kind high.dat: exit code 1, message on stderr"

    # The disk driver writes the mixer's output from the moment audio opens: all of it must be
    # silence. (No file at all means audio never opened, which is silent too.)
    if [ -f "$E2E_WORK/audio.raw" ]; then
        size=$(e2e_audio_bytes)
        cmp -s -n "$size" "$E2E_WORK/audio.raw" /dev/zero ||
            e2e_fail "the audio output before the fatal error is not silent"
        e2e_log "audio output: $size bytes, all silence"
    else
        e2e_log "audio output: never opened"
    fi
done
