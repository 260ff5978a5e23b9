// Recordings on the page: watch the last game, save its recording, list the games kept with the
// high-score table (each to watch or save), and play a recording chosen with the file button or
// dropped on the page. Watching restarts the page with the program's replay options; a chosen
// file waits in the tab's session storage across that restart.
// Loaded after page.js (which makes Module) and before tervik.js.
"use strict";
(function () {
  const scoreFolder = "/tervik";  // the score folder in the browser's storage
  const replayFolder = scoreFolder + "/replays";
  const lastFile = replayFolder + "/last.tvr";
  const magic = [0x89, 0x54, 0x56, 0x52, 0x0d, 0x0a, 0x1a, 0x0a];  // a recording's first bytes
  const chosenFile = "/replay.tvr";
  const stashKey = "tervik-replay";
  const notice = document.getElementById("notice");
  const hint = document.getElementById("hint");
  const picker = document.getElementById("replay-file");

  // In the bar, below the panel: the panel closes to show it.
  function say(text) {
    document.getElementById("kept").hidden = true;
    notice.textContent = text;
    notice.hidden = false;
    hint.hidden = true;
  }

  // ?replay=last or ?replay=file: this load plays a recording. The query is dropped at once, so
  // that "Noch einmal spielen" after it, or a reload, starts the game itself.
  const wanted = new URLSearchParams(location.search).get("replay");
  if (wanted) history.replaceState(null, "", location.pathname);
  if (wanted === "last") {
    Module.arguments = [...(Module.arguments ?? []), "--replay-last"];
  } else if (wanted === "file") {
    const stashed = sessionStorage.getItem(stashKey);
    sessionStorage.removeItem(stashKey);
    if (stashed !== null) {
      const bytes = Uint8Array.from(atob(stashed), (c) => c.charCodeAt(0));
      Module.arguments = [...(Module.arguments ?? []), "--replay", chosenFile];
      Module.preRun = [].concat(Module.preRun || [], () => FS.writeFile(chosenFile, bytes));
    }
  }

  function watch(query) {
    location.search = "?replay=" + query;
  }

  const notRecording = tr("Das ist keine Tervik-Aufzeichnung.");

  async function play(file) {
    if (!file) return;
    // A recording is some tens of kilobytes; anything far larger is no recording of ours.
    if (file.size > 16 * 1024 * 1024) {
      say(notRecording);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Told here rather than by the game, which would end the page to say it.
    if (bytes.length < magic.length || magic.some((b, i) => bytes[i] !== b)) {
      say(notRecording);
      return;
    }
    watchBytes(bytes);
  }

  function watchBytes(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    try {
      sessionStorage.setItem(stashKey, btoa(text));
    } catch (e) {
      say(tr("Der Browser kann die Aufzeichnung nicht zwischenspeichern."));
      return;
    }
    watch("file");
  }

  // The world table's rows are watched the same way (world.js).
  globalThis.tervikWatchRecording = watchBytes;

  document.getElementById("replay-last").addEventListener("click", (e) => {
    e.currentTarget.blur();
    watch("last");
  });

  function readFile(path) {
    try {
      return FS.readFile(path);
    } catch (err) {
      return null;  // not there, or the storage is not open yet
    }
  }

  function download(bytes, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  document.getElementById("replay-save").addEventListener("click", (e) => {
    e.currentTarget.blur();
    const bytes = readFile(lastFile);
    if (!bytes) {
      say(tr("Noch ist kein Spiel aufgezeichnet."));
      return;
    }
    download(bytes, "tervik-letztes-spiel.tvr");
  });

  // The table's line reading: a line ends at a line feed, a zero byte or the end; carriage
  // returns are dropped; one byte is one character; twenty lines, missing ones empty.
  function tableLines(bytes) {
    const lines = [];
    let at = 0;
    while (lines.length < 20) {
      let line = "";
      while (at < bytes.length && bytes[at] !== 10 && bytes[at] !== 0) {
        if (bytes[at] !== 13) line += String.fromCharCode(bytes[at]);
        at++;
      }
      at++;
      lines.push(line);
    }
    return lines;
  }

  // The table's score reading: each digit counts at its place from the right, up to the tenth.
  function scoreOf(line) {
    let value = 0;
    for (let j = 0; j < line.length; j++) {
      const place = line.length - 1 - j;
      const c = line.charCodeAt(j);
      if (c >= 48 && c <= 57 && place <= 9) value += (c - 48) * 10 ** place;
    }
    return value;
  }

  // The kept games, best first, each with its table entry's name: a kept file is named by the
  // time its game began and its score; of equal scores the newest stands highest in the table.
  function keptGames() {
    const table = readFile(scoreFolder + "/high.dat");
    let names = [];
    try {
      names = FS.readdir(replayFolder);
    } catch (err) {
      names = [];
    }
    const byScore = new Map();
    for (const name of names.sort().reverse()) {
      const m = /^(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-\d\d_(\d+)\.tvr$/.exec(name);
      if (!m) continue;
      const score = Number(m[6]);
      if (!byScore.has(score)) byScore.set(score, []);
      byScore.get(score).push({ file: name, date: `${m[3]}.${m[2]}.${m[1]} ${m[4]}:${m[5]}` });
    }
    if (!table) return [];
    const lines = tableLines(table);
    const games = [];
    for (let k = 9; k >= 0; k--) {
      const score = scoreOf(lines[2 * k]);
      const kept = byScore.get(score)?.shift();
      if (kept) games.push({ ...kept, score, name: lines[2 * k + 1] });
    }
    return games;
  }

  const keptPanel = document.getElementById("kept");
  const keptRows = document.getElementById("kept-rows");
  const keptEmpty = document.getElementById("kept-empty");

  function cell(row, text) {
    const td = row.insertCell();
    td.textContent = text;  // a name is text, whatever the player typed
    return td;
  }

  function button(td, text, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.addEventListener("click", action);
    td.appendChild(b);
  }

  function showKept() {
    keptRows.replaceChildren();
    const games = keptGames();
    for (const game of games) {
      const row = keptRows.insertRow();
      cell(row, game.date);
      cell(row, String(game.score)).className = "score";
      cell(row, game.name);
      const actions = cell(row, "");
      const path = replayFolder + "/" + game.file;
      button(actions, tr("Ansehen"), () => {
        const bytes = readFile(path);
        if (bytes) watchBytes(bytes);
      });
      button(actions, tr("Speichern"), () => {
        const bytes = readFile(path);
        if (bytes) download(bytes, "tervik-" + game.file);
      });
    }
    keptEmpty.hidden = games.length > 0;
    keptPanel.hidden = false;
    document.getElementById("replay-last").focus();
  }

  document.getElementById("replay-kept").addEventListener("click", (e) => {
    e.currentTarget.blur();
    if (keptPanel.hidden) showKept();
    else keptPanel.hidden = true;
  });
  document.getElementById("kept-close").addEventListener("click", () => {
    keptPanel.hidden = true;
  });
  keptPanel.addEventListener("keydown", (e) => {
    if (e.code === "Escape") {
      e.stopPropagation();
      keptPanel.hidden = true;
    }
  });

  document.getElementById("replay-open").addEventListener("click", (e) => {
    e.currentTarget.blur();
    picker.click();
  });
  picker.addEventListener("change", () => play(picker.files[0]));

  // A file dropped anywhere on the page plays.
  window.addEventListener("dragover", (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
  });
  window.addEventListener("drop", (e) => {
    if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    play(e.dataTransfer.files[0]);
  });
})();
