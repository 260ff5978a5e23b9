#!/usr/bin/env bash
# The Debian package as tools/make-deb.sh builds it: exactly the files of an install under /usr,
# dependencies on the libraries the game needs (found by dpkg-shlibdeps, plus the two it opens
# at run time), a launcher and program that run from the unpacked tree, the desktop entry,
# AppStream data and manual page in every language, nothing lintian warns of, and no test pad.
# Usage: package_test.sh SOURCE_DIR
set -uo pipefail
src=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

deb=$("$src/tools/make-deb.sh") || { echo "FAIL: tools/make-deb.sh failed" >&2; exit 1; }
[ "$(wc -l <<<"$deb")" = 1 ] && [ -f "$deb" ] || { echo "FAIL: make-deb.sh named no single package: $deb" >&2; exit 1; }
echo "package: $deb"

id=org.example.Tervik
expected=(
    ./usr/games/tervik
    ./usr/games/tervik-scores
    ./usr/lib/games/tervik/tervik
    ./usr/share/applications/$id.desktop
    ./usr/share/doc/tervik/CREDITS.md
    ./usr/share/doc/tervik/README.md
    ./usr/share/doc/tervik/changelog.gz
    ./usr/share/doc/tervik/copyright
    ./usr/share/games/tervik/high.dat
    ./usr/share/man/man6/tervik-scores.6.gz
    ./usr/share/man/man6/tervik.6.gz
    ./usr/share/man/en/man6/tervik.6.gz
    ./usr/share/man/fr/man6/tervik.6.gz
    ./usr/share/man/it/man6/tervik.6.gz
    ./usr/share/metainfo/$id.metainfo.xml
    ./usr/share/locale/en/LC_MESSAGES/tervik.mo
    ./usr/share/locale/fr/LC_MESSAGES/tervik.mo
    ./usr/share/locale/it/LC_MESSAGES/tervik.mo
    ./usr/share/mime/packages/$id.xml
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
# Everything but folders; a link would show as "name -> target" and differ.
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "$actual") >"$work/files.diff" ||
    fail "the package's files differ from an install's (- missing, + extra): $(grep '^[<>]' "$work/files.diff" | tr '<>' '-+' | tr '\n' ' ')"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libgl1 libc6 libpq5 libsqlite3-0; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Architecture)" = "tervik $(dpkg --print-architecture)" ] ||
    fail "not the package tervik for $(dpkg --print-architecture): $(dpkg-deb -f "$deb" Package Architecture)"

tree="$work/tree"
dpkg-deb -x "$deb" "$tree" || fail "dpkg-deb -x failed"
version=$(sed -n 's/^project(tervik VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
# The launcher hands --version to the program at its installed path, which this unpacked tree
# does not have: the program answers it here, and the launcher must name that path.
out=$("$tree/usr/lib/games/tervik/tervik" --version 2>&1)
[ "$out" = "tervik $version" ] || fail "tervik --version from the package says '$out', not 'tervik $version'"
grep -qxF "program='/usr/lib/games/tervik/tervik'" "$tree/usr/games/tervik" ||
    fail "the packaged launcher does not start /usr/lib/games/tervik/tervik"
# The program itself, stripped as packed, starts and gets as far as the score file; in an empty
# folder it stops there with its message (no window: SDL's dummy video driver).
mkdir "$work/empty"
out=$(cd "$work/empty" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$tree/usr/lib/games/tervik/tervik" 2>&1)
rc=$?
[ "$rc" = 1 ] && grep -q "Konnte Highscore nicht öffnen" <<<"$out" ||
    fail "the packaged program in a folder without high.dat: exit code $rc, output: $out"

# The desktop entry and the AppStream data speak every language of the game: German untagged,
# as the game itself falls back to it, and each other language tagged, made from its catalogue.
desktop="$tree/usr/share/applications/$id.desktop"
metainfo="$tree/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the packaged $id.desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli rejects the packaged metainfo: $(cat "$work/appstream.log")"
while IFS='|' read -r key german english french italian; do
    for pair in "|$german" "[en]|$english" "[fr]|$french" "[it]|$italian"; do
        grep -qxF "$key${pair%%|*}=${pair#*|}" "$desktop" ||
            fail "the desktop entry lacks $key${pair%%|*}=${pair#*|}"
    done
done <<'EOF'
GenericName|Denkspiel|Puzzle Game|Jeu de réflexion|Rompicapo
Name|Letztes Spiel ansehen|Watch the Last Game|Revoir la dernière partie|Guarda l'ultima partita
Keywords|Puzzle;Arcade;Achteck;Steine;drei;|puzzle;arcade;octagon;stones;match;three;|puzzle;arcade;octogone;pierres;trois;|rompicapo;arcade;ottagono;pietre;tre;
EOF
for code in en fr it; do
    grep -q "^Comment\[$code\]=." "$desktop" || fail "the desktop entry has no Comment[$code]"
    # The summary, both paragraphs, the caption and the release note.
    [ "$(grep -c "xml:lang=\"$code\"" "$metainfo")" = 5 ] ||
        fail "the metainfo lacks some of its $code texts: $(grep -c "xml:lang=\"$code\"" "$metainfo") of 5"
done

# The manual page follows the locale as man finds it: German where the locale has no page of
# its own (C, and a language Tervik lacks), and each other language from its own folder.
while IFS='|' read -r locale section; do
    # Read whole first: grep -q stopping early would leave man writing into a closed pipe.
    page=$(MANPATH="$tree/usr/share/man" man -L "$locale" tervik 2>/dev/null | col -b)
    grep -qx "$section" <<<"$page" || fail "man -L $locale tervik has no section $section"
done <<'EOF'
C|BESCHREIBUNG
es_ES|BESCHREIBUNG
de_DE|BESCHREIBUNG
en_GB|DESCRIPTION
fr_FR|FICHIERS
it_IT|DESCRIZIONE
EOF

# lintian: no error and no warning (informational tags are listed, not failed on).
if lintian --allow-root --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1; then
    echo "lintian: $(grep -c '^[EWI]:' "$work/lintian.log") tags, none an error or warning"
    sed 's/^/  /' "$work/lintian.log"
else
    fail "lintian: $(cat "$work/lintian.log")"
fi

bash "$src/tests/dist/no_test_pad.sh" "$src" "$tree/usr/lib/games/tervik/tervik" ||
    fail "the packaged program holds the test pad"

[ "$failures" = 0 ] || exit 1
echo "package: files, dependencies and the programs are right"
