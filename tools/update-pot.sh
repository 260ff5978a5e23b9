#!/bin/sh
# Regenerates po/tervik.pot, the template of the game's catalogues, from the German texts the
# game shows: what the rules draw and say, the platform's notices and --help, the lettered
# pictures and pages the asset tool makes, the desktop entry and AppStream data, and the browser
# page around the game. Then brings every po/LANG.po up to date with it (msgmerge), so a
# translator sees what is new. With --check, changes nothing and fails when the template is not
# up to date. Needs: gettext, python3.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rules' own calls are the marks there: the rules stay as they are.
find src/core src/platform/system/unsaved_files.cpp src/platform/command_line.cpp \
     src/platform/sdl/sdl_platform.cpp \
     src/platform/system/score_folder_*.cpp tools/assetgen -name '*.cpp' |
    LC_ALL=C sort >"$work/sources"
xgettext --from-code=UTF-8 --language=C++ --files-from="$work/sources" \
    --keyword= --keyword=translatable --keyword=draw_text:3 --keyword=show_loading_caption:2 \
    --keyword=fatal --keyword=warn \
    --add-location=file --sort-by-file --package-name=Tervik \
    --msgid-bugs-address=dev@tervik.example --copyright-holder=Tervik \
    -o "$work/game.pot"
# The platform's own messages (complaints, warnings, errors) are said through say(); only that
# mark is looked for there, so a warning built of pieces is never taken for a text.
find src/main.cpp src/platform -name '*.cpp' | LC_ALL=C sort >"$work/messages"
xgettext --from-code=UTF-8 --language=C++ --files-from="$work/messages" --join-existing \
    --keyword= --keyword=say --add-location=file --sort-by-file --package-name=Tervik \
    --msgid-bugs-address=dev@tervik.example --copyright-holder=Tervik -o "$work/game.pot"
# The desktop entry and the AppStream data, translated from the catalogues when they are built.
xgettext --from-code=UTF-8 --language=Desktop --join-existing --add-location=file \
    --sort-by-file -o "$work/game.pot" dist/org.example.Tervik.desktop.in
xgettext --from-code=UTF-8 --join-existing --add-location=file --sort-by-file \
    -o "$work/game.pot" dist/org.example.Tervik.metainfo.xml.in
# The launcher's message, said through say() as the program's are.
xgettext --from-code=UTF-8 --language=Shell --join-existing --keyword= --keyword=say \
    --add-location=file --sort-by-file -o "$work/game.pot" dist/tervik.sh
# The browser page: its scripts mark their texts with tr(); the texts written in index.html and
# the manifest are handed to xgettext as such calls under their own names (tools/web-languages.py).
mkdir -p "$work/dist/web"
python3 tools/web-languages.py texts dist/web/index.html >"$work/dist/web/index.html"
python3 tools/web-languages.py manifest-texts dist/web/tervik.webmanifest \
    >"$work/dist/web/tervik.webmanifest"
for js in dist/web/*.js; do
    [ "$js" = dist/web/sw.js ] || cp "$js" "$work/$js"
done
(cd "$work" && find dist/web -type f | LC_ALL=C sort >page-sources &&
    xgettext --from-code=UTF-8 --language=JavaScript --files-from=page-sources \
        --keyword= --keyword=tr --add-location=file --sort-by-file --package-name=Tervik \
        --msgid-bugs-address=dev@tervik.example --copyright-holder=Tervik -o page.pot)
msgcat --use-first --add-location=file "$work/game.pot" "$work/page.pot" -o "$work/all.pot"
# A text made of pieces (a score line: number, blank, name) leaves its blank behind.
msggrep --invert-match --msgid --extended-regexp --regexp='^ $' -o "$work/tervik.pot" \
    "$work/all.pot"

# The manual page has a template and catalogues of its own (po/man/, po4a), made in a copy so
# that --check changes nothing. Its original is English, as manual pages are read.
mkdir -p "$work/man/po/man" "$work/man/dist"
cp dist/tervik.6 "$work/man/dist/"
cp po/man/po4a.cfg po/man/*.po po/man/tervik-man.pot "$work/man/po/man/"
(cd "$work/man" && po4a --no-translations --msgmerge-opt=--no-fuzzy-matching po/man/po4a.cfg \
    >/dev/null)

# A template's date changes on every run; it alone is no change.
same() { diff -q -I '^"POT-Creation-Date:' "$1" "$2" >/dev/null; }
if same po/tervik.pot "$work/tervik.pot" &&
   same po/man/tervik-man.pot "$work/man/po/man/tervik-man.pot"; then
    exit 0
fi
if [ "${1:-}" = --check ]; then
    echo "po/tervik.pot or po/man/tervik-man.pot is out of date: run tools/update-pot.sh" >&2
    diff -I '^"POT-Creation-Date:' po/tervik.pot "$work/tervik.pot" >&2 || true
    diff -I '^"POT-Creation-Date:' po/man/tervik-man.pot "$work/man/po/man/tervik-man.pot" >&2 ||
        true
    exit 1
fi
if ! same po/man/tervik-man.pot "$work/man/po/man/tervik-man.pot"; then
    cp "$work/man/po/man/tervik-man.pot" "$work/man/po/man/"*.po po/man/
fi
if same po/tervik.pot "$work/tervik.pot"; then
    exit 0
fi
mv "$work/tervik.pot" po/tervik.pot
for po in po/*.po; do
    [ -e "$po" ] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/tervik.pot
done
