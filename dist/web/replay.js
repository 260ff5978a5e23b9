// Recordings on the page: watch the last game, save its recording, and play a recording chosen
// with the file button or dropped on the page. Watching restarts the page with the program's
// replay options; a chosen file waits in the tab's session storage across that restart.
// Loaded after page.js (which makes Module) and before tervik.js.
"use strict";
(function () {
  const lastFile = "/tervik/replays/last.tvr";  // the score folder in the browser's storage
  const chosenFile = "/replay.tvr";
  const stashKey = "tervik-replay";
  const notice = document.getElementById("notice");
  const hint = document.getElementById("hint");
  const picker = document.getElementById("replay-file");

  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
    hint.hidden = true;
  }

  // ?replay=last or ?replay=file: this load plays a recording. The query is dropped at once, so
  // that "Noch einmal spielen" after it, or a reload, starts the game itself.
  const wanted = new URLSearchParams(location.search).get("replay");
  if (wanted) history.replaceState(null, "", location.pathname);
  if (wanted === "last") {
    Module.arguments = ["--replay-last"];
  } else if (wanted === "file") {
    const stashed = sessionStorage.getItem(stashKey);
    sessionStorage.removeItem(stashKey);
    if (stashed !== null) {
      const bytes = Uint8Array.from(atob(stashed), (c) => c.charCodeAt(0));
      Module.arguments = ["--replay", chosenFile];
      Module.preRun = [].concat(Module.preRun || [], () => FS.writeFile(chosenFile, bytes));
    }
  }

  function watch(query) {
    location.search = "?replay=" + query;
  }

  async function play(file) {
    if (!file) return;
    // A recording is some tens of kilobytes; anything far larger is no recording of ours.
    if (file.size > 16 * 1024 * 1024) {
      say("Das ist keine Tervik-Aufzeichnung.");
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    try {
      sessionStorage.setItem(stashKey, btoa(text));
    } catch (e) {
      say("Der Browser kann die Aufzeichnung nicht zwischenspeichern.");
      return;
    }
    watch("file");
  }

  document.getElementById("replay-last").addEventListener("click", (e) => {
    e.currentTarget.blur();
    watch("last");
  });

  document.getElementById("replay-save").addEventListener("click", (e) => {
    e.currentTarget.blur();
    let bytes = null;
    try {
      bytes = FS.readFile(lastFile);
    } catch (err) {
      say("Noch ist kein Spiel aufgezeichnet.");
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = "tervik-letztes-spiel.tvr";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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
