#!/bin/sh
# Starts Tervik in the player's own data folder: tells the installed program where the default
# high-score table is, so the program can seed the player's table from it the first time.
#
# The install fills in the paths below; run from the source tree, it uses the build there.
program='@TERVIK_PROGRAM@'
default_table='@TERVIK_DEFAULT_TABLE@'
locale_dir='@TERVIK_LOCALE_DIR@'

case $program in
@*)
    here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P) || exit 1
    program=$here/../build/tervik
    default_table=$here/../data/high.dat
    locale_dir=$here/../build/dist/locale
    ;;
esac

fail() {
    printf 'tervik: %s\n' "$*" >&2
    exit 1
}

# The game speaks for itself; the launcher's own message is in the player's language where
# gettext's tools and the installed catalogue are there, in the game's German otherwise.
say() {
    if command -v gettext >/dev/null 2>&1; then
        TEXTDOMAIN=tervik TEXTDOMAINDIR=$locale_dir gettext "$1"
    else
        printf '%s' "$1"
    fi
}

# The program finds the player's folder ($XDG_DATA_HOME/tervik, or ~/.local/share/tervik),
# seeds it from the default table and plays there; it answers the options itself.
# shellcheck disable=SC2059  # the format is the catalogue's, checked by msgfmt --check
# xgettext: c-format
[ -x "$program" ] || fail "$(printf "$(say 'Das Spielprogramm fehlt: %s')" "$program")"
exec "$program" --default-table "$default_table" "$@"
