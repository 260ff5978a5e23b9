#!/usr/bin/env bash
# A key pressed the moment the title appears ends the title wait: it is not swallowed by the
# switch to full screen that follows the title, nor by the wait's flush.
# Usage: title_key.sh GAME SOURCE_DIR DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup title-key "$1" "$2" 800 600 "$3"
e2e_install_default_table

# The start-up timings say when the title has been presented, sooner than any screenshot could;
# the game is started by hand because waiting for its window first would take longer than the
# moment in question.
e2e_launch_game SDL_AUDIODRIVER=dummy TERVIK_TIMINGS=1
deadline=$((SECONDS + 30))
until grep -q 'title presented' "$E2E_WORK/game.stderr" 2>/dev/null; do
    e2e_game_running || e2e_fail "the game ended before its title"
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the game never said the title was presented"
    sleep 0.01
done
xdotool keydown x sleep 0.05 keyup x
e2e_wait_for "the main menu after one key at the title" 30 e2e_menu_with 2
