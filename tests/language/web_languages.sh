#!/bin/sh
# tools/web-languages.py on a small fixture: the page texts it finds in HTML and in the manifest,
# and what reaches the browser of a catalogue (only the page's translated, settled entries), of a
# language's files (its pack, and no pack of an earlier build left beside it) and of the manifest
# (its name and description in the language where translated, the rest as written).
# Usage: web_languages.sh SOURCE_DIR
set -eu
tool="$1/tools/web-languages.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cat >"$work/page.html" <<'HTML'
<!doctype html>
<html lang="de"><head><title translate="no">Tervik</title>
<script>const s = "Nicht hier";</script></head>
<body><p title="Ein Titel">Erste   Zeile
  <button aria-label="Bestätigen">Los</button> ▲ 42</p>
<select translate="no"><option>Deutsch</option></select>
<input placeholder="Hier tippen"><br>Danach</body></html>
HTML
python3 "$tool" texts "$work/page.html" >"$work/texts"
printf '%s\n' 'tr("Ein Titel");' 'tr("Erste Zeile");' 'tr("Bestätigen");' 'tr("Los");' \
    'tr("Hier tippen");' 'tr("Danach");' >"$work/want"
diff -u "$work/want" "$work/texts" || fail "the page's texts"

mkdir -p "$work/src/po" "$work/src/dat/lang/xx" "$work/src/dist/web" "$work/site"
cat >"$work/src/dist/web/tervik.webmanifest" <<'JSON'
{ "name": "Tervik – Achteck", "short_name": "Tervik", "description": "Drehe es.", "lang": "de",
  "display": "fullscreen" }
JSON
python3 "$tool" manifest-texts "$work/src/dist/web/tervik.webmanifest" >"$work/texts"
printf '%s\n' 'tr("Tervik – Achteck");' 'tr("Drehe es.");' >"$work/want"
diff -u "$work/want" "$work/texts" || fail "the manifest's texts"
cat >"$work/src/po/xx.po" <<'PO'
msgid ""
msgstr ""
"Project-Id-Version: Tervik\n"
"PO-Revision-Date: 2026-12-18 05:00+0000\n"
"Last-Translator: Tervik <dev@tervik.example>\n"
"Language-Team: none\n"
"Language: xx\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"

#: dist/web/page.js
msgid "Ansehen"
msgstr "Watch \"it\""

#, fuzzy
#: dist/web/page.js
msgid "Speichern"
msgstr "Save"

#: dist/web/index.html
msgid "Schließen"
msgstr ""

#: src/core/menu.cpp
msgid "ENDE"
msgstr "END"

#: dist/web/tervik.webmanifest
msgid "Tervik – Achteck"
msgstr "Tervik – octagon"
PO
printf 'abc' >"$work/src/dat/lang/xx/a.png"
printf 'hello\r\n' >"$work/src/dat/lang/xx/b.dat"
touch "$work/site/lang-xx.0123456789abcdef.dat"
python3 "$tool" site "$work/site" "$work/src" xx

python3 - "$work/site" <<'PY' || fail "the site's languages"
import json, os, re, sys
site = sys.argv[1]
text = open(os.path.join(site, "languages.js"), encoding="utf-8").read()
made = json.loads(text[text.index("{"):text.rindex("}") + 1])
assert made["catalogues"] == {"xx": {"Ansehen": 'Watch "it"', "Tervik – Achteck": "Tervik – octagon"}}, made["catalogues"]
manifest = json.load(open(os.path.join(site, "tervik.xx.webmanifest"), encoding="utf-8"))
assert manifest == {"name": "Tervik – octagon", "short_name": "Tervik", "description": "Drehe es.",
                    "lang": "xx", "display": "fullscreen"}, manifest
packs = sorted(n for n in os.listdir(site) if n.startswith("lang-"))
assert packs == [made["packs"]["xx"]], packs
assert re.fullmatch(r"lang-xx\.[0-9a-f]{16}\.dat", packs[0]), packs[0]
data = open(os.path.join(site, packs[0]), "rb").read()
length = int.from_bytes(data[:4], "little")
index = json.loads(data[4:4 + length])
assert index == {"files": [["po/xx.po", os.path.getsize(os.path.join(site, "..", "src", "po", "xx.po"))],
                           ["dat/lang/xx/a.png", 3], ["dat/lang/xx/b.dat", 7]]}, index
assert data.endswith(b"abchello\r\n"), data[-12:]
PY
echo "web languages: page texts, catalogue and pack as expected"
