#!/usr/bin/env bash
# The launcher and the program's score folder: a data folder made and seeded on first start, a
# table that is never replaced, the folder chosen by HOME and XDG_DATA_HOME, a clear message
# (and no game) when there is no folder to write to, and the options.
# Usage: launcher_test.sh SOURCE_DIR VERSION PROGRAM
set -uo pipefail
src=$(realpath "$1")
version=$2
real_program=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-launcher.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# The launcher as an install configures it, naming PROGRAM, and the catalogues the build made
# for its own message beside it. Paths with blanks, as some prefixes have them.
mkdir -p "$work/pre fix"
default_table="$work/pre fix/high.dat"
printf '100\r\nDefault\r\n' >"$default_table"
locale_dir="$work/pre fix/locale"
cp -r "$(dirname "$real_program")/dist/locale" "$locale_dir"
make_launcher() {
    sed -e "s|@TERVIK_PROGRAM@|$1|" -e "s|@TERVIK_DEFAULT_TABLE@|$default_table|" \
        -e "s|@TERVIK_LOCALE_DIR@|$locale_dir|" "$src/dist/tervik.sh" >"$2"
    chmod +x "$2"
}
launcher="$work/tervik"
make_launcher "$real_program" "$launcher"

# run_launcher HOME XDG_DATA_HOME [ARGS...]: "-" leaves a variable unset. Output in $out, exit
# code in $rc. No DISPLAY: nothing here may open a window.
run_launcher() {
    local home=$1 xdg=$2
    shift 2
    local -a env=(env -i PATH="$PATH")
    [ "$home" != - ] && env+=(HOME="$home")
    [ "$xdg" != - ] && env+=(XDG_DATA_HOME="$xdg")
    out=$(cd / && "${env[@]}" "$launcher" "$@" 2>&1)
    rc=$?
}

# The launcher hands the program the default table and the player's arguments, as they are.
fake="$work/pre fix/fake game"
printf '#!/bin/sh\nfor a; do printf "%%s|" "$a"; done >"%s"\n' "$work/args" >"$fake"
chmod +x "$fake"
make_launcher "$fake" "$work/fake-launcher"
(cd / && env -i PATH="$PATH" "$work/fake-launcher" --version 'two words')
[ "$(cat "$work/args" 2>/dev/null)" = "--default-table|$default_table|--version|two words|" ] ||
    fail "the launcher gave the program: $(cat "$work/args" 2>/dev/null)"
# A program gone from under its launcher is named, in German without a locale and in the
# locale's language with one (made here: a bare system has only C).
mv "$fake" "$fake.away"
out=$(env -i PATH="$PATH" "$work/fake-launcher" 2>&1)
rc=$?
[ "$rc" = 1 ] && [ "$out" = "tervik: Das Spielprogramm fehlt: $fake" ] || fail "missing program: exit code $rc: $out"
mkdir -p "$work/locales"
if localedef --no-archive -i fr_FR -f UTF-8 "$work/locales/fr_FR.UTF-8" >"$work/localedef.log" 2>&1; then
    out=$(env -i PATH="$PATH" LOCPATH="$work/locales" LANG=fr_FR.UTF-8 "$work/fake-launcher" 2>&1)
    rc=$?
    [ "$rc" = 1 ] && [ "$out" = "tervik: le programme du jeu est introuvable : $fake" ] ||
        fail "missing program in French: exit code $rc: $out"
else
    fail "localedef cannot make fr_FR.UTF-8: $(tail -n 3 "$work/localedef.log")"
fi

# Which folder each HOME / XDG_DATA_HOME gives: XDG_DATA_HOME when it is an absolute path (odd
# characters and all), ~/.local/share otherwise. --data-dir makes and seeds it as a start does.
odd=$'-data home\n with \'quotes\' and $(date)'
mkdir -p "$work/home one" "$work/$odd"
while IFS='|' read -r home xdg expected; do
    home=${home//@/$work}
    xdg=${xdg//@/$work}
    xdg=${xdg//ODD/$odd}
    expected=${expected//@/$work}
    expected=${expected//ODD/$odd}
    run_launcher "$home" "$xdg" --data-dir
    [ "$rc" = 0 ] || fail "HOME=$home XDG_DATA_HOME=$xdg: exit code $rc: $out"
    [ "$out" = "$expected" ] || fail "HOME=$home XDG_DATA_HOME=$xdg: the folder is '$out', not '$expected'"
    cmp -s "$expected/high.dat" "$default_table" || fail "$expected/high.dat is not the default table"
done <<'CASES'
@/home one|-|@/home one/.local/share/tervik
@/home one||@/home one/.local/share/tervik
@/home one|relative/path|@/home one/.local/share/tervik
-|@/xdg|@/xdg/tervik
-|@/xdg trailing//|@/xdg trailing/tervik
@/home one|@/xdg two/deeper|@/xdg two/deeper/tervik
@/home one|@/ODD|@/ODD/tervik
CASES
[ -z "$(find "$work/xdg/tervik" -name '.*')" ] || fail "a temporary table was left behind"

# A table that is there is the player's: never replaced, even by a start with another default;
# nor is a link to a table elsewhere, even one that leads nowhere yet.
printf '999\r\nMine\r\n' >"$work/xdg/tervik/high.dat"
run_launcher - "$work/xdg" --data-dir
[ "$rc" = 0 ] && [ "$(od -c <"$work/xdg/tervik/high.dat")" = "$(printf '999\r\nMine\r\n' | od -c)" ] ||
    fail "an existing table was replaced: $out"
mkdir -p "$work/linked/tervik"
ln -s "$work/shared-table" "$work/linked/tervik/high.dat"
run_launcher - "$work/linked" --data-dir
[ "$rc" = 0 ] && [ -L "$work/linked/tervik/high.dat" ] && [ ! -e "$work/shared-table" ] ||
    fail "a link to a table elsewhere was replaced or followed: $out"

# No folder to keep scores in: a message naming the cause, exit code 1.
no_folder() {
    local what=$1 pattern=$2
    shift 2
    run_launcher "$@"
    [ "$rc" = 1 ] || fail "$what: exit code $rc, not 1"
    grep -qiE "$pattern" <<<"$out" || fail "$what: the message does not say why: $out"
}
no_folder "HOME and XDG_DATA_HOME unset" "Weder HOME noch XDG_DATA_HOME ist gesetzt" - -
no_folder "relative HOME" "kein absoluter Pfad" relative -
: >"$work/a file"
no_folder "XDG_DATA_HOME a file" "Konnte den Ordner.*nicht anlegen: .*a file/tervik" - "$work/a file"
mkdir -p "$work/tableless"
rm "$default_table"
no_folder "default table missing" "Vorlage der Highscores fehlt" - "$work/tableless" --data-dir
printf '100\r\nDefault\r\n' >"$default_table"
mkdir -p "$work/locked/tervik"
chmod 555 "$work/locked" "$work/locked/tervik"
if [ "$(id -u)" = 0 ]; then
    # root writes anywhere: the unwritable folder is tried as an ordinary user.
    # The build may lie where nobody cannot reach it (under /root): a copy of the program does.
    cp "$real_program" "$work/pre fix/tervik"
    make_launcher "$work/pre fix/tervik" "$launcher"
    chmod 755 "$work"
    chmod -R a+rX "$work"
    run_as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    out=$(cd / && run_as_nobody env -i PATH="$PATH" XDG_DATA_HOME="$work/locked" "$launcher" 2>&1)
    rc=$?
    [ "$rc" = 1 ] && grep -q "Kann nicht in den Ordner für die Highscores schreiben: $work/locked/tervik" <<<"$out" ||
        fail "unwritable data folder: exit code $rc: $out"
    out=$(cd / && run_as_nobody env -i PATH="$PATH" XDG_DATA_HOME="$work/locked/sub" "$launcher" 2>&1)
    rc=$?
    [ "$rc" = 1 ] && grep -q "Konnte den Ordner für die Highscores nicht anlegen: $work/locked/sub/tervik" <<<"$out" ||
        fail "data folder in a read-only folder: exit code $rc: $out"
else
    no_folder "unwritable data folder" "Kann nicht in den Ordner" - "$work/locked"
    no_folder "data folder in a read-only folder" "Konnte den Ordner" - "$work/locked/sub"
fi

# Options answer without starting the game; anything else is refused with the usage line.
run_launcher - "$work/xdg" --version
[ "$rc" = 0 ] && [ "$out" = "tervik $version" ] || fail "--version: $rc '$out'"
# Without a locale the game speaks its own German; with one, its language.
run_launcher - "$work/xdg" --help
[ "$rc" = 0 ] && grep -q '^Aufruf: tervik ' <<<"$out" && grep -q -- '--data-dir' <<<"$out" ||
    fail "--help: $rc '$out'"
out=$(cd / && env -i PATH="$PATH" LANG=fr_FR.UTF-8 "$launcher" --help 2>&1)
grep -q '^Usage : tervik ' <<<"$out" && grep -q 'afficher cette aide' <<<"$out" ||
    fail "--help in French: '$out'"
run_launcher - "$work/fresh" --data-dir
[ "$rc" = 0 ] && [ "$out" = "$work/fresh/tervik" ] && [ -f "$work/fresh/tervik/high.dat" ] ||
    fail "--data-dir: $rc '$out'"
# A file alone, as the desktop entry hands one on, is a recording to watch: one that is none is
# refused with its name before any window opens, and the score folder is not needed for it.
printf 'no recording' >"$work/Spiel vom Montag.tvr"
run_launcher - "$work/nowhere" "$work/Spiel vom Montag.tvr"
[ "$rc" = 1 ] && grep -qF "tervik: $work/Spiel vom Montag.tvr: " <<<"$out" && [ ! -e "$work/nowhere" ] ||
    fail "a file given alone was not read as a recording: $rc '$out'"
for bad in --frobnicate -x "a file" "--version --help"; do
    # shellcheck disable=SC2086  # the last case is two words on purpose
    run_launcher - "$work/nowhere" $bad
    [ "$rc" = 2 ] && grep -q '^Aufruf: tervik ' <<<"$out" && [ ! -e "$work/nowhere" ] ||
        fail "'$bad' was not refused: $rc '$out'"
done

[ "$failures" = 0 ] || exit 1
echo "launcher: all cases passed"
