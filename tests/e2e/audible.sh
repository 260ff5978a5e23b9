#!/usr/bin/env bash
# The game sounds as a player hears it: the title music, and an effect in play, judged by the
# share of non-zero bytes of what the mixer sends to SDL's disk audio driver.
# Usage: audible.sh GAME SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup audible "$1" "$2" 800 600
e2e_install_default_table
e2e_start_game disk
e2e_check_audible
