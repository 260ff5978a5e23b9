#!/bin/sh
# Starts Tervik in the player's own data folder. The game keeps its simple rule (high.dat in its
# working folder, or it stops): this script makes that folder, seeds the table the first time,
# and starts the game there, whoever starts it and from wherever.
#
# The install fills in the two paths below; run from the source tree, it uses the build there.
program='@TERVIK_PROGRAM@'
default_table='@TERVIK_DEFAULT_TABLE@'
version='@PROJECT_VERSION@'

case $program in
@*)
    here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P) || exit 1
    program=$here/../build/tervik
    default_table=$here/../data/high.dat
    version=$(sed -n 's/^project(tervik VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")
    ;;
esac

fail() {
    printf 'tervik: %s\n' "$*" >&2
    exit 1
}

usage() { printf 'Usage: tervik [--help | --version | --data-dir]\n'; }

# Where the high scores live: $XDG_DATA_HOME/tervik, or ~/.local/share/tervik. A relative
# XDG_DATA_HOME is invalid by the XDG rules and ignored, as every other program ignores it.
data_dir() {
    base=${XDG_DATA_HOME:-}
    base=${base%/}
    case $base in
    /*) ;;
    *) base= ;;
    esac
    if [ -z "$base" ]; then
        case ${HOME:-} in
        /*) base=${HOME%/}/.local/share ;;
        '') fail "neither HOME nor XDG_DATA_HOME is set, so there is no folder for the high scores." \
            "Set HOME (or XDG_DATA_HOME) to a folder you can write to." ;;
        *) fail "HOME ('$HOME') is not an absolute path, so there is no folder for the high scores." ;;
        esac
    fi
    printf '%s/tervik' "$base"
}

# Makes the data folder and puts the default table in it unless a table is already there.
prepare() {
    dir=$(data_dir) || exit 1
    mkdir -p -- "$dir" 2>/dev/null && [ -d "$dir" ] ||
        fail "cannot create the folder for the high scores: $dir." \
            "Check that HOME (or XDG_DATA_HOME) is a folder you can write to."
    [ -w "$dir" ] && [ -x "$dir" ] ||
        fail "cannot write to the folder for the high scores: $dir." \
            "Make it writable (or set XDG_DATA_HOME to another folder)."
    if [ ! -e "$dir/high.dat" ] && [ ! -L "$dir/high.dat" ]; then
        [ -r "$default_table" ] || fail "the default high-score table is missing: $default_table"
        # Copied beside the target and linked into place: a table that appears meanwhile (a
        # second start at the same moment) is never overwritten.
        tmp=$dir/.high.dat.$$
        cp -- "$default_table" "$tmp" && chmod u+rw -- "$tmp" ||
            fail "cannot write the high-score table in $dir"
        ln -- "$tmp" "$dir/high.dat" 2>/dev/null || [ -e "$dir/high.dat" ] ||
            mv -- "$tmp" "$dir/high.dat" || fail "cannot write the high-score table in $dir"
        rm -f -- "$tmp"
    fi
}

case $# in
0) ;;
1)
    case $1 in
    -h | --help)
        usage
        printf '%s\n' \
            'Tervik: turn the octagon so the stones land on the stacks they meet; three equal stones' \
            'around a ring or along an arm vanish.' \
            '' \
            '  --help      show this help and exit' \
            '  --version   show the version and exit' \
            '  --data-dir  make the folder for the high scores if needed, print it and exit' \
            '' \
            'The high scores are kept in $XDG_DATA_HOME/tervik/high.dat (by default' \
            '~/.local/share/tervik/high.dat). See tervik(6).'
        exit 0
        ;;
    -V | --version)
        printf 'tervik %s\n' "$version"
        exit 0
        ;;
    --data-dir)
        prepare
        printf '%s\n' "$dir"
        exit 0
        ;;
    esac
    ;;
esac
if [ $# -gt 0 ]; then
    case $1 in
    -*) printf 'tervik: unknown option: %s\n' "$1" >&2 ;;
    *) printf 'tervik: takes no arguments: %s\n' "$1" >&2 ;;
    esac
    usage >&2
    exit 2
fi

prepare
[ -x "$program" ] || fail "the game program is missing: $program"
cd -- "$dir" || fail "cannot change to $dir"
exec "$program"
