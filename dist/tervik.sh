#!/bin/sh
# Starts Tervik in the player's own data folder: tells the installed program where the default
# high-score table is, so the program can seed the player's table from it the first time.
#
# The install fills in the two paths below; run from the source tree, it uses the build there.
program='@TERVIK_PROGRAM@'
default_table='@TERVIK_DEFAULT_TABLE@'

case $program in
@*)
    here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P) || exit 1
    program=$here/../build/tervik
    default_table=$here/../data/high.dat
    ;;
esac

fail() {
    printf 'tervik: %s\n' "$*" >&2
    exit 1
}

# The program finds the player's folder ($XDG_DATA_HOME/tervik, or ~/.local/share/tervik),
# seeds it from the default table and plays there; it answers the options itself.
[ -x "$program" ] || fail "the game program is missing: $program"
exec "$program" --default-table "$default_table" "$@"
