#!/usr/bin/env python3
"""The browser page's languages, with Python's standard library and gettext's tools only.

  web-languages.py texts INDEX_HTML
      Prints the texts a player reads in the page (element text, title, aria-label,
      placeholder; not inside translate="no") as JavaScript tr() calls, one a line, for
      xgettext to read as it reads page.js (tools/update-pot.sh).
  web-languages.py manifest-texts MANIFEST
      The same for the web app manifest: its name and description, which a phone shows when
      the page is installed.
  web-languages.py site SITE SOURCE_DIR LANG...
      Writes into SITE, for each LANG, the language pack lang-LANG.HASH.dat (the language's
      pictures and catalogue, see below) and languages.js: each language's page texts (the
      entries of po/LANG.po that dist/web/ uses, fuzzy and untranslated ones left out, as
      msgfmt leaves them out) and the name of its pack; and tervik.LANG.webmanifest, the
      manifest of dist/web/ with its name, description and lang in LANG (dist/web/i18n.js
      links the page's language's).

A pack is a 4-byte little-endian length, that many bytes of JSON ({"files": [[path, size],
...]}), then the files' bytes in that order. The page unpacks it under /language/.
"""
import gettext
import hashlib
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

# What the page translates: dist/web/i18n.js applies the same rule to the live page.
ATTRIBUTES = ("title", "aria-label", "placeholder")
LETTER = re.compile(r"[^\W\d_]")


def readable(text):
    text = " ".join(text.split())
    return text if LETTER.search(text) else ""


class PageTexts(html.parser.HTMLParser):
    VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
            "source", "track", "wbr"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []  # (tag, untranslated) of the elements we are in
        self.texts = []

    def untranslated(self):
        return any(skip for _, skip in self.open)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        skip = (attrs.get("translate") == "no" or tag in ("script", "style") or
                self.untranslated())
        if not skip:
            for name in ATTRIBUTES:
                text = readable(attrs.get(name) or "")
                if text:
                    self.texts.append(text)
        if tag not in self.VOID:
            self.open.append((tag, skip))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in self.VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        while self.open:
            if self.open.pop()[0] == tag:
                break

    def handle_data(self, data):
        text = readable(data)
        if text and not self.untranslated():
            self.texts.append(text)


def texts(index_html):
    parser = PageTexts()
    with open(index_html, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    for text in parser.texts:
        print("tr(%s);" % json.dumps(text, ensure_ascii=False))


# What a phone shows of the manifest when the page is installed; short_name is the bare name.
MANIFEST_TEXTS = ("name", "description")


def manifest_texts(manifest):
    with open(manifest, encoding="utf-8") as f:
        fields = json.load(f)
    for key in MANIFEST_TEXTS:
        print("tr(%s);" % json.dumps(fields[key], ensure_ascii=False))


def write_if_changed(path, text):
    """Unchanged files keep their time: the service worker's list of the site stays put."""
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def page_catalogue(po):
    """The translated page texts of one PO file, as msgfmt compiles them."""
    with tempfile.TemporaryDirectory() as work:
        page_po = os.path.join(work, "page.po")
        mo = os.path.join(work, "page.mo")
        subprocess.run(["msggrep", "--location=dist/web/*", "-o", page_po, po], check=True)
        if not os.path.exists(page_po):  # msggrep writes nothing when nothing matches
            return {}
        subprocess.run(["msgfmt", "--check", "-o", mo, page_po], check=True)
        with open(mo, "rb") as f:
            catalogue = gettext.GNUTranslations(f)._catalog
    # The page has no plural forms (the catalogue keys those by (msgid, n)); the header is "".
    return {k: v for k, v in catalogue.items() if isinstance(k, str) and k and v}


def pack(source_dir, language):
    paths = ["po/%s.po" % language]
    folder = os.path.join("dat", "lang", language)
    for name in sorted(os.listdir(os.path.join(source_dir, folder))):
        if os.path.isfile(os.path.join(source_dir, folder, name)) and not name.endswith(".md"):
            paths.append("%s/%s" % (folder, name))
    blobs = []
    for path in paths:
        with open(os.path.join(source_dir, path), "rb") as f:
            blobs.append(f.read())
    index = json.dumps({"files": [[p, len(b)] for p, b in zip(paths, blobs)]}).encode()
    return len(index).to_bytes(4, "little") + index + b"".join(blobs)


def site(site_dir, source_dir, languages):
    catalogues = {}
    packs = {}
    wanted = set()
    for language in languages:
        catalogues[language] = page_catalogue(os.path.join(source_dir, "po", language + ".po"))
        data = pack(source_dir, language)
        # Named by its contents: a server and the service worker may keep it for good.
        name = "lang-%s.%s.dat" % (language, hashlib.sha256(data).hexdigest()[:16])
        packs[language] = name
        wanted.add(name)
        path = os.path.join(site_dir, name)
        if not os.path.exists(path):
            with open(path + ".new", "wb") as f:
                f.write(data)
            os.replace(path + ".new", path)
    # An earlier build's packs would otherwise join this build's files.
    for name in os.listdir(site_dir):
        if name.startswith("lang-") and name.endswith(".dat") and name not in wanted:
            os.remove(os.path.join(site_dir, name))
    text = ("// Made by tools/web-languages.py from po/: the page's texts and language packs.\n"
            "globalThis.tervikLanguages = %s;\n" %
            json.dumps({"catalogues": catalogues, "packs": packs}, ensure_ascii=False,
                       sort_keys=True, indent=1))
    write_if_changed(os.path.join(site_dir, "languages.js"), text)
    with open(os.path.join(source_dir, "dist", "web", "tervik.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for language in languages:
        translated = dict(manifest, lang=language)
        for key in MANIFEST_TEXTS:
            translated[key] = catalogues[language].get(manifest[key], manifest[key])
        write_if_changed(os.path.join(site_dir, "tervik.%s.webmanifest" % language),
                         json.dumps(translated, ensure_ascii=False, indent=2) + "\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "texts":
        texts(argv[2])
    elif len(argv) == 3 and argv[1] == "manifest-texts":
        manifest_texts(argv[2])
    elif len(argv) >= 5 and argv[1] == "site":
        site(argv[2], argv[3], argv[4:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
