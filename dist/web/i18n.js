// The page's language: the player's choice if made on this page before, else the first of the
// browser's languages Tervik has, else German, the game's own. Page texts are looked up by
// their German original, as the game looks up its own (globalThis.tr); languages.js, made from
// po/ by the build, holds the translations. Loaded before every other page script.
"use strict";
(function () {
  const names = { de: "Deutsch", en: "English", fr: "Français", it: "Italiano" };
  const chosenKey = "tervik-language";
  const made = globalThis.tervikLanguages ?? { catalogues: {}, packs: {} };

  // The language part of "en-GB", "fr_CA.UTF-8" and the like, if Tervik has it.
  function known(tag) {
    const code = String(tag).split(/[-_.@]/)[0].toLowerCase();
    return Object.hasOwn(names, code) ? code : null;
  }
  function chosen() {
    try {
      return known(localStorage.getItem(chosenKey) ?? "");
    } catch {
      return null;  // site data blocked: the browser's languages decide
    }
  }
  function fromBrowser() {
    const list = navigator.languages?.length ? navigator.languages : [navigator.language ?? ""];
    for (const tag of list) {
      const code = known(tag);
      if (code) return code;
    }
    return "de";
  }

  const code = chosen() ?? fromBrowser();
  const catalogue = made.catalogues[code] ?? {};
  const tr = (german) => catalogue[german] ?? german;
  globalThis.tr = tr;
  globalThis.tervikLanguage = {
    code,
    names,
    // The file holding this language's pictures and texts for the game; none for German.
    pack: code === "de" ? null : made.packs[code] ?? null,
    // Remembers the player's choice; false when the browser keeps no site data.
    choose(wanted) {
      if (!known(wanted)) return false;
      try {
        localStorage.setItem(chosenKey, wanted);
        return true;
      } catch {
        return false;
      }
    },
  };
  document.documentElement.lang = code;
  // What a phone names the page when it is installed: the build writes one manifest a language.
  // It is linked here, once, in the page's language: a German link in the page as written could
  // be read by the browser before a later change of it.
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = code === "de" ? "tervik.webmanifest" : `tervik.${code}.webmanifest`;
  document.head.append(manifest);
  if (code === "de") return;

  // The page as written is German: its texts and the attributes a player reads or hears, except
  // where marked translate="no". tools/web-languages.py finds the same texts for translators.
  const attributes = ["title", "aria-label", "placeholder"];
  const skipped = (element) => element.closest("[translate=no], script, style") !== null;
  function translated(text) {
    const plain = text.split(/\s+/).filter(Boolean).join(" ");
    if (!/\p{L}/u.test(plain)) return text;
    const lead = text.match(/^\s*/)[0];
    const trail = text.match(/\s*$/)[0];
    return lead + tr(plain) + trail;
  }
  const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!skipped(node.parentElement)) node.data = translated(node.data);
  }
  for (const element of document.querySelectorAll(attributes.map((a) => `[${a}]`).join(","))) {
    if (skipped(element)) continue;
    for (const name of attributes) {
      if (element.hasAttribute(name)) element.setAttribute(name, translated(element.getAttribute(name)));
    }
  }
})();
