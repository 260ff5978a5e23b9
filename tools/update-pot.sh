#!/bin/sh
# Regenerates po/tervik.pot, the template of the game's catalogues, from the German texts the
# game shows: what the rules draw and say, the platform's notices and --help, and the lettered
# pictures and pages the asset tool makes, and the browser page around the game. Then brings every po/LANG.po up to date with it (msgmerge), so a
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
# The browser page: its scripts mark their texts with tr(); the texts written in index.html are
# handed to xgettext as such calls under the page's own name (tools/web-languages.py).
mkdir -p "$work/dist/web"
python3 tools/web-languages.py texts dist/web/index.html >"$work/dist/web/index.html"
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

# The template's date changes on every run; it alone is no change.
if [ -f po/tervik.pot ] &&
   diff -q -I '^"POT-Creation-Date:' po/tervik.pot "$work/tervik.pot" >/dev/null; then
    exit 0
fi
if [ "${1:-}" = --check ]; then
    echo "po/tervik.pot is out of date: run tools/update-pot.sh" >&2
    diff -I '^"POT-Creation-Date:' po/tervik.pot "$work/tervik.pot" >&2 || true
    exit 1
fi
mv "$work/tervik.pot" po/tervik.pot
for po in po/*.po; do
    [ -e "$po" ] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/tervik.pot
done
