#!/usr/bin/env bash
# The launcher's promises: a data folder made and seeded on first start, a table that is never
# replaced, the game started in that folder whatever HOME and XDG_DATA_HOME hold, a clear
# message (and no game) when there is no folder to write to, and its options.
# Usage: launcher_test.sh SOURCE_DIR VERSION
set -uo pipefail
src=$(realpath "$1")
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-launcher.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# The launcher as an install configures it, with a stand-in for the game that records where it
# was started and what it was given. Paths with blanks, as some prefixes have them.
mkdir -p "$work/pre fix"
default_table="$work/pre fix/high.dat"
printf '100\r\nDefault\r\n' >"$default_table"
program="$work/pre fix/fake game"
cat >"$program" <<'GAME'
#!/bin/sh
pwd -P | head -c -1 >"$TERVIK_TEST_LOG"
echo "$#" >"$TERVIK_TEST_LOG.args"
GAME
chmod +x "$program"
launcher="$work/tervik"
sed -e "s|@TERVIK_PROGRAM@|$program|" -e "s|@TERVIK_DEFAULT_TABLE@|$default_table|" \
    -e "s|@PROJECT_VERSION@|$version|" "$src/dist/tervik.sh" >"$launcher"
chmod +x "$launcher"
log="$work/game.log"

# run_launcher HOME XDG_DATA_HOME [ARGS...]: "-" leaves a variable unset. Output in $out, exit
# code in $rc; the stand-in's record (if it ran) in $log.
run_launcher() {
    local home=$1 xdg=$2
    shift 2
    local -a env=(env -i PATH="$PATH" TERVIK_TEST_LOG="$log")
    [ "$home" != - ] && env+=(HOME="$home")
    [ "$xdg" != - ] && env+=(XDG_DATA_HOME="$xdg")
    rm -f "$log"
    out=$(cd / && "${env[@]}" "$launcher" "$@" 2>&1)
    rc=$?
}

# Where the game runs for each HOME / XDG_DATA_HOME: XDG_DATA_HOME when it is an absolute path
# (odd characters and all), ~/.local/share otherwise.
odd=$'-data home\n with \'quotes\' and $(date)'
mkdir -p "$work/home one" "$work/$odd"
while IFS='|' read -r home xdg expected; do
    home=${home//@/$work}
    xdg=${xdg//@/$work}
    xdg=${xdg//ODD/$odd}
    expected=${expected//@/$work}
    expected=${expected//ODD/$odd}
    run_launcher "$home" "$xdg"
    [ "$rc" = 0 ] || fail "HOME=$home XDG_DATA_HOME=$xdg: exit code $rc: $out"
    ran_in=$(cat "$log" 2>/dev/null; echo .)
    [ "${ran_in%.}" = "$expected" ] ||
        fail "HOME=$home XDG_DATA_HOME=$xdg: the game ran in '${ran_in%.}', not '$expected'"
    cmp -s "$expected/high.dat" "$default_table" || fail "$expected/high.dat is not the default table"
    [ "$(cat "$log.args" 2>/dev/null)" = 0 ] || fail "the game was given arguments"
done <<'CASES'
@/home one|-|@/home one/.local/share/tervik
@/home one||@/home one/.local/share/tervik
@/home one|relative/path|@/home one/.local/share/tervik
-|@/xdg|@/xdg/tervik
@/home one|@/xdg two/deeper|@/xdg two/deeper/tervik
@/home one|@/ODD|@/ODD/tervik
CASES
[ -z "$(find "$work/xdg/tervik" -name '.high.dat*')" ] || fail "a temporary table was left behind"

# A table that is there is the player's: never replaced, even by a start with another default.
printf '999\r\nMine\r\n' >"$work/xdg/tervik/high.dat"
run_launcher - "$work/xdg"
[ "$rc" = 0 ] && [ "$(od -c <"$work/xdg/tervik/high.dat")" = "$(printf '999\r\nMine\r\n' | od -c)" ] ||
    fail "an existing table was replaced or the game not started: $out"

# No folder to keep scores in: a message naming the cause, exit code 1, and no game.
no_folder() {
    local what=$1 pattern=$2
    shift 2
    run_launcher "$@"
    [ "$rc" = 1 ] || fail "$what: exit code $rc, not 1"
    grep -qiE "$pattern" <<<"$out" || fail "$what: the message does not say why: $out"
    [ ! -e "$log" ] || fail "$what: the game was started anyway"
}
no_folder "HOME and XDG_DATA_HOME unset" "neither HOME nor XDG_DATA_HOME is set" - -
no_folder "relative HOME" "not an absolute path" relative -
: >"$work/a file"
no_folder "XDG_DATA_HOME a file" "cannot create the folder.*a file/tervik" - "$work/a file"
mkdir -p "$work/locked/tervik"
chmod 555 "$work/locked" "$work/locked/tervik"
if [ "$(id -u)" = 0 ]; then
    # root writes anywhere: the unwritable folder is tried as an ordinary user.
    chmod 755 "$work"
    chmod -R a+rX "$work"
    touch "$log" && chmod 666 "$log" && rm -f "$log"
    run_as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    out=$(cd / && run_as_nobody env -i PATH="$PATH" TERVIK_TEST_LOG=/dev/null XDG_DATA_HOME="$work/locked" "$launcher" 2>&1)
    rc=$?
    [ "$rc" = 1 ] && grep -q "cannot write to the folder for the high scores: $work/locked/tervik" <<<"$out" ||
        fail "unwritable data folder: exit code $rc: $out"
    out=$(cd / && run_as_nobody env -i PATH="$PATH" TERVIK_TEST_LOG=/dev/null XDG_DATA_HOME="$work/locked/sub" "$launcher" 2>&1)
    rc=$?
    [ "$rc" = 1 ] && grep -q "cannot create the folder for the high scores: $work/locked/sub/tervik" <<<"$out" ||
        fail "data folder in a read-only folder: exit code $rc: $out"
else
    no_folder "unwritable data folder" "cannot write to the folder" - "$work/locked"
    no_folder "data folder in a read-only folder" "cannot create the folder" - "$work/locked/sub"
fi

# The game program missing: said so, exit code 1.
mv "$program" "$program.away"
run_launcher - "$work/xdg"
[ "$rc" = 1 ] && grep -q "the game program is missing" <<<"$out" || fail "missing program: exit code $rc: $out"
mv "$program.away" "$program"

# Options answer without starting the game; anything else is refused with the usage line.
run_launcher - "$work/xdg" --version
[ "$rc" = 0 ] && [ "$out" = "tervik $version" ] && [ ! -e "$log" ] || fail "--version: $rc '$out'"
run_launcher - "$work/xdg" --help
[ "$rc" = 0 ] && grep -q '^Usage: tervik ' <<<"$out" && grep -q -- '--data-dir' <<<"$out" && [ ! -e "$log" ] ||
    fail "--help: $rc '$out'"
run_launcher - "$work/fresh" --data-dir
[ "$rc" = 0 ] && [ "$out" = "$work/fresh/tervik" ] && [ -f "$work/fresh/tervik/high.dat" ] && [ ! -e "$log" ] ||
    fail "--data-dir: $rc '$out'"
for bad in --frobnicate -x "a file" "--version --help"; do
    # shellcheck disable=SC2086  # the last case is two words on purpose
    run_launcher - "$work/xdg" $bad
    [ "$rc" = 2 ] && grep -q '^Usage: tervik ' <<<"$out" && [ ! -e "$log" ] || fail "'$bad' was not refused: $rc '$out'"
done

# Run from the source tree, it names the build's program and the repository's table.
version_here=$(env -i PATH="$PATH" HOME="$work/home one" "$src/dist/tervik.sh" --version)
[ "$version_here" = "tervik $version" ] || fail "the source tree's launcher says '$version_here'"

[ "$failures" = 0 ] || exit 1
echo "launcher: all cases passed"
