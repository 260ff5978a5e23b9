// The world table on the page, when the page comes from a score server: its rows (each to watch),
// and the player's choice to send their own games there. Once they agree, each game that enters
// their table waits in the score folder's outbox (the game puts it there) and is sent from here,
// beside the game, which never waits for it. Served by anything else, the page shows none of it.
// Loaded after page.js (which makes Module) and replay.js, before tervik.js.
"use strict";
(function () {
  const tr = globalThis.tr || ((s) => s);
  const outbox = "/tervik/world-outbox";  // in the score folder, as the game names it
  const consentKey = "tervik-world-send";
  const magic = [0x89, 0x54, 0x56, 0x52, 0x0d, 0x0a, 0x1a, 0x0a];  // a recording's first bytes
  let reachable = false;

  function agreed() {
    try {
      return localStorage.getItem(consentKey) === "yes";
    } catch {
      return false;  // site data blocked: then nothing is ever sent
    }
  }

  // The panel, built here so that the page's own markup stays as it was.
  function element(tag, props = {}, children = []) {
    const e = document.createElement(tag);
    Object.assign(e, props);
    for (const child of children) e.append(child);
    return e;
  }
  const consent = element("input", { type: "checkbox", id: "world-consent" });
  const rows = element("tbody", { id: "world-rows" });
  const state = element("p", { id: "world-state", role: "status" });
  const close = element("button", { type: "button", id: "world-close", textContent: tr("Schließen") });
  const heads = [tr("Platz"), tr("Name"), tr("Punkte"), tr("Reihen"), tr("Level"), tr("Gespielt"), ""];
  const panel = element("section", { id: "world", hidden: true }, [
    element("h2", { textContent: tr("Weltrangliste") }),
    element("label", { className: "consent" }, [
      consent,
      " " + tr("Meine Spiele, die in meine Highscore-Liste kommen, an die Weltrangliste dieses Servers senden"),
    ]),
    element("div", { className: "rows" }, [
      element("table", {}, [
        element("thead", {}, [element("tr", {}, heads.map((h) => element("th", { textContent: h && tr(h) })))]),
        rows,
      ]),
    ]),
    state,
    close,
  ]);
  panel.setAttribute("aria-label", tr("Weltrangliste"));
  const opener = element("button", {
    type: "button", id: "world-open", hidden: true, textContent: tr("Weltrangliste"),
    title: tr("Die besten Spiele aller Spieler dieses Servers ansehen"),
  });
  document.getElementById("frame").append(panel);
  document.getElementById("replay-kept").after(opener);

  function say(text) {
    state.textContent = text;
    state.hidden = !text;
  }

  function played(seconds) {
    const d = new Date(seconds * 1000);
    const two = (n) => String(n).padStart(2, "0");
    return `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()} ` +
           `${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  async function table() {
    const response = await fetch("api/table?limit=100", { cache: "no-store" });
    if (!response.ok) throw new Error(String(response.status));
    const list = await response.json();
    if (!Array.isArray(list)) throw new Error("no table");
    return list;
  }

  async function watch(id) {
    say(tr("Die Aufzeichnung wird geladen …"));
    try {
      const response = await fetch(`api/games/${encodeURIComponent(id)}.tvr`);
      if (!response.ok) throw new Error(String(response.status));
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length < magic.length || magic.some((b, i) => bytes[i] !== b)) throw new Error("not a recording");
      globalThis.tervikWatchRecording(bytes);
    } catch {
      say(tr("Die Aufzeichnung ist nicht erreichbar."));
    }
  }

  function show(list) {
    rows.replaceChildren();
    for (const game of list) {
      const row = rows.insertRow();
      // Names are the players' own: text, never markup.
      for (const text of [game.rank, game.name, game.score, game.rows, game.level]) {
        row.insertCell().textContent = String(text);
      }
      row.cells[2].className = "score";
      row.insertCell().textContent = played(Number(game.played));
      const b = element("button", { type: "button", textContent: tr("Ansehen") });
      b.addEventListener("click", () => watch(String(game.id)));
      row.insertCell().append(b);
    }
    say(list.length ? "" : tr("Noch steht kein Spiel in der Weltrangliste."));
  }

  async function open() {
    consent.checked = agreed();
    panel.hidden = false;
    document.getElementById("kept").hidden = true;
    close.focus();
    say(tr("Die Weltrangliste wird geladen …"));
    try {
      show(await table());
    } catch {
      rows.replaceChildren();
      say(tr("Die Weltrangliste ist gerade nicht erreichbar."));
    }
  }

  opener.addEventListener("click", (e) => {
    e.currentTarget.blur();
    if (panel.hidden) open();
    else panel.hidden = true;
  });
  close.addEventListener("click", () => (panel.hidden = true));
  panel.addEventListener("keydown", (e) => {
    if (e.code === "Escape") {
      e.stopPropagation();
      panel.hidden = true;
    }
  });
  // The game's keys are not the panel's: clicking the box must not start or steer a game.
  for (const type of ["keydown", "keypress", "keyup"]) {
    consent.addEventListener(type, (e) => e.stopPropagation());
  }
  consent.addEventListener("change", () => {
    try {
      if (consent.checked) localStorage.setItem(consentKey, "yes");
      else localStorage.removeItem(consentKey);
    } catch {
      consent.checked = false;
      say(tr("Der Browser erlaubt dieser Seite keinen Speicher: es wird nichts gesendet."));
      return;
    }
    if (consent.checked) sendWaiting();
  });

  // The game asks at the end of each game whether, and where, to send it: once the player agreed,
  // a game waits in the outbox even while the server cannot be reached.
  Module.tervikWorld = () => (agreed() ? location.origin : "");
  Module.tervikWorldWaiting = () => sendWaiting();

  // Sending. A game the server ranked, or refused for good, leaves the outbox; one that could not
  // be sent (no network, a busy server) stays, and is tried again later and at the next visit.
  let sending = false;
  let retry = null;
  let pause = 30;
  function later() {
    if (retry) return;
    retry = setTimeout(() => {
      retry = null;
      sendWaiting();
    }, pause * 1000);
    pause = Math.min(pause * 2, 600);
  }
  addEventListener("online", () => sendWaiting());

  function waiting() {
    try {
      return FS.readdir(outbox).filter((f) => f.endsWith(".tvr")).sort().map((f) => f.slice(0, -4));
    } catch {
      return [];  // none yet, or the game has not opened its folder
    }
  }

  // Out of the folder and out of the lasting storage together, under the lock the game's saves
  // take, so that no save puts it back.
  async function drop(stem) {
    const store = Module.tervikStore;
    const release = store ? await store.lock() : () => {};
    try {
      for (const path of [`${outbox}/${stem}.tvr`, `${outbox}/${stem}.name`]) {
        try {
          FS.unlink(path);
        } catch {
          // Gone already (another tab sent it).
        }
        if (store) await store.remove("/tervik", path).catch(() => {});
      }
    } finally {
      release();
    }
  }

  async function sendWaiting() {
    if (sending || !agreed() || typeof FS !== "object") return;
    const stems = waiting();
    if (stems.length === 0) return;
    sending = true;
    try {
      // Only to a score server: one that did not answer when the page loaded is asked again.
      if (!reachable && !(await lookForTable())) {
        later();
        return;
      }
      for (const stem of stems) {
        let name, bytes;
        try {
          name = new TextDecoder().decode(FS.readFile(`${outbox}/${stem}.name`));
          bytes = FS.readFile(`${outbox}/${stem}.tvr`);
        } catch {
          continue;  // half written: the next game's turn finds it whole
        }
        let response;
        try {
          response = await fetch("api/games?name=" + encodeURIComponent(name), {
            method: "POST", body: bytes, headers: { "Content-Type": "application/octet-stream" },
          });
        } catch {
          later();
          return;
        }
        const status = response.status;
        if (response.ok || (status >= 400 && status < 500 && status !== 408 && status !== 429)) {
          if (!response.ok) console.warn(`world table: ${stem} refused (${status}): ${await response.text()}`);
          await drop(stem);
          pause = 30;
        } else {
          later();
          return;
        }
      }
    } finally {
      sending = false;
    }
  }

  // Only a score server answers this: then the table and the choice show.
  async function lookForTable() {
    try {
      await table();
    } catch {
      return false;
    }
    if (!reachable) {
      reachable = true;
      opener.hidden = false;
      window.dispatchEvent(new Event("resize"));  // the bar's hint makes room, or steps aside
    }
    return true;
  }
  lookForTable().then((found) => found && sendWaiting());
})();
