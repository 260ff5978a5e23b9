#!/usr/bin/env bash
# The game in the language of its locale: the main menu, the options, the help page, the
# game-over page and the name prompt show that language's pictures where the German ones stand,
# and tesseract reads that language's words off the screen. A French or Italian name with an
# accent is stored as its Latin-1 bytes.
# Usage: language.sh GAME SOURCE_DIR LOCALE LANG TESSERACT_LANG NAME DISPLAY
#   LANG is the game's language the locale must give (de, en, fr, it).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
locale=$3 CODE=$4 OCR_LANG=$5 name=$6
e2e_setup "language-$CODE" "$1" "$2" 800 600 "$7"

source "$(dirname "${BASH_SOURCE[0]}")/language_walk.sh"

e2e_install_table_of 0
# Only the locale speaks: not the test's own C.UTF-8, nor a LANGUAGE of the machine.
e2e_launch_game -u LC_ALL -u LC_MESSAGES -u LANGUAGE SDL_AUDIODRIVER=dummy LANG="$locale"
e2e_await_window "$E2E_GAME_PID"
language_walk "$E2E_WORK/high.dat" "$name"
