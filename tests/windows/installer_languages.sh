#!/usr/bin/env bash
# The installer's languages, installed silently as the tests install: /LANG=1036 names the
# Start-menu entries and the recordings' file type in French; installing again in Italian
# leaves no French entry behind; the uninstaller, in the language it was installed in, removes
# every entry. Runs in a Wine prefix of its own.
# Usage: installer_languages.sh SETUP_EXE
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
setup=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-installer-languages.XXXXXX")
export WINEPREFIX="$work/wine" HOME="$work/home"
mkdir -p "$HOME"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    printf '[installer-languages] FAIL: %s\n' "$*" >&2
    exit 1
}
log() { printf '[installer-languages] %s\n' "$*"; }

timeout 300 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
wine_server_up
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
entries() { (cd "$menu" 2>/dev/null && ls -1 -- *.lnk 2>/dev/null | LC_ALL=C sort | tr '\n' '|'); }
file_type() {
    wine reg query 'HKLM\Software\Classes\Tervik.Recording' /ve 2>/dev/null | tr -d '\r' |
        sed -n 's/.*REG_SZ[[:space:]]*//p'
}

while IFS='|' read -r id language type replay uninstall; do
    timeout 300 wine "$setup" /S "/LANG=$id" >"$work/setup.log" 2>&1 ||
        fail "the silent install in $language failed: $(cat "$work/setup.log")"
    want=$(printf '%s\n' "$uninstall.lnk" "$replay.lnk" "Tervik.lnk" | LC_ALL=C sort | tr '\n' '|')
    [ "$(entries)" = "$want" ] || fail "$language: the Start menu holds '$(entries)', not '$want'"
    [ "$(file_type)" = "$type" ] || fail "$language: recordings are called '$(file_type)', not '$type'"
    log "$language: Start menu $(entries) recordings '$type'"
done <<'LIST'
1036|French|Enregistrement Tervik|Revoir la dernière partie|Désinstaller Tervik
1040|Italian|Registrazione di Tervik|Guarda l'ultima partita|Disinstalla Tervik
LIST

uninstaller="$WINEPREFIX/drive_c/Program Files/Tervik/uninstall.exe"
timeout 300 wine "$uninstaller" /S >"$work/uninstall.log" 2>&1 || fail "the uninstall failed"
# The uninstaller copies itself away and runs from there: wait for it to finish.
deadline=$((SECONDS + 120))
while [ -e "$uninstaller" ] || [ -n "$(entries)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the uninstall left: $(entries) $(ls "$(dirname "$uninstaller")" 2>&1)"
    sleep 0.5
done
log "uninstalled: no Start-menu entry left"
