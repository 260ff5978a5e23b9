#!/usr/bin/env bash
# An install into a scratch DESTDIR holds what a distribution expects of a game: the launcher
# and the program, the default table, a valid desktop entry and AppStream file, icons of every
# size from 16 to 256 px, and the manual page.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR PREFIX
set -uo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
prefix=$3
dest=$(mktemp -d "${TMPDIR:-/tmp}/tervik-install.XXXXXX")
trap 'rm -rf "$dest"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

DESTDIR="$dest" cmake --install "$build" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
root="$dest$prefix"
id=org.example.Tervik

[ -x "$root/games/tervik" ] || fail "no launcher games/tervik"
[ -x "$root/lib/games/tervik/tervik" ] || fail "no program lib/games/tervik/tervik"
cmp -s "$root/share/games/tervik/high.dat" "$src/data/high.dat" || fail "share/games/tervik/high.dat is not data/high.dat"
# The launcher names where the program and the table are once installed, not the build.
grep -qxF "program='$prefix/lib/games/tervik/tervik'" "$root/games/tervik" &&
    grep -qxF "default_table='$prefix/share/games/tervik/high.dat'" "$root/games/tervik" ||
    fail "the launcher does not name the installed program and table: $(grep -E '^(program|default_table)=' "$root/games/tervik")"
sh -n "$root/games/tervik" || fail "the installed launcher is not valid sh"

desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
grep -qx 'Exec=tervik %f' "$desktop" && grep -qx "Icon=$id" "$desktop" && grep -qx 'Categories=Game;LogicGame;' "$desktop" ||
    fail "the desktop entry does not start tervik with its icon in Game;LogicGame;"
metainfo="$root/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$dest/appstream.log" 2>&1 ||
    fail "appstreamcli rejects the metainfo: $(cat "$dest/appstream.log")"
grep -q '<release version="0.5"' "$metainfo" && grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$metainfo" ||
    fail "the metainfo lacks release 0.5 or the desktop entry"

for size in 16 22 24 32 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)" = "${size}x${size} srgba" ] ||
        fail "icon ${size}x${size}: $(identify -format '%wx%h %[channels]' "$icon" 2>&1)"
done

# A recording opens with the game from a file manager: the installed file type knows it by its
# first bytes (whatever it is called) and by its ending, the desktop entry claims that type, and
# opening one starts the game with the file's path. Checked through GLib, as file managers do,
# on caches built here from the installed files alone.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    data="$dest/data"
    mkdir -p "$data/mime/packages" "$data/applications" "$dest/bin"
    cp "$root/share/mime/packages/$id.xml" "$data/mime/packages/" &&
        cp "$desktop" "$data/applications/" ||
        fail "no file type share/mime/packages/$id.xml"
    XDG_DATA_HOME="$data" update-mime-database "$data/mime" ||
        fail "update-mime-database rejects $id.xml"
    update-desktop-database "$data/applications" || fail "update-desktop-database rejects $id.desktop"
    # What the desktop entry starts: a stand-in that writes down its arguments.
    printf '#!/bin/sh\nprintf "%%s|" "$@" >"%s"\n' "$dest/args" >"$dest/bin/tervik"
    chmod +x "$dest/bin/tervik"
    in_desktop() { env XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share PATH="$dest/bin:$PATH" "$@"; }
    printf '\x89TVR\r\n\x1a\n\0\0\0' >"$dest/Spiel vom Montag"
    printf 'anything' >"$dest/named.tvr"
    printf '\x89TVX\r\n\x1a\n\0\0\0' >"$dest/other"
    while IFS='|' read -r file expected; do
        type=$(in_desktop gio info -a standard::content-type "$dest/$file" 2>&1 |
            sed -n 's/^ *standard::content-type: //p')
        [ "$type" = "$expected" ] || fail "'$file' is taken for '$type', not $expected"
    done <<EOF
Spiel vom Montag|application/x-tervik-recording
named.tvr|application/x-tervik-recording
other|application/octet-stream
EOF
    in_desktop gio open "$dest/Spiel vom Montag" 2>&1 || fail "gio cannot open a recording"
    for _ in $(seq 50); do [ -s "$dest/args" ] && break; sleep 0.1; done
    [ "$(cat "$dest/args" 2>/dev/null)" = "$dest/Spiel vom Montag|" ] ||
        fail "opening a recording started: $(cat "$dest/args" 2>/dev/null)"
else
    fail "update-mime-database or gio is missing (shared-mime-info, libglib2.0-bin)"
fi

# The manual page in German (the default), English, French and Italian, and the server's.
# groff warns about every mistake it can see; a clean page makes no output on stderr (-k reads
# the pages' UTF-8 as man does).
for man in man6/tervik.6.gz en/man6/tervik.6.gz fr/man6/tervik.6.gz it/man6/tervik.6.gz \
           man6/tervik-scores.6.gz; do
    page="$root/share/man/$man"
    zcat "$page" 2>/dev/null | grep -q '^\.TH TERVIK' || fail "no manual page $man"
    if command -v groff >/dev/null; then
        warnings=$(zcat "$page" | groff -k -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "groff warns about the manual page $man: $warnings"
    fi
done
[ -f "$root/share/doc/tervik/copyright" ] || fail "no share/doc/tervik/copyright"

[ "$failures" = 0 ] || exit 1
echo "install: all files in place and valid"
