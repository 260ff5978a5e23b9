// The page around the game: sizes the canvas, owns full screen, turns touches into the game's
// keys, and shows what the game cannot (loading, errors, the end). Loaded before tervik.js,
// so its listeners run before SDL's.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const closed = document.getElementById("closed");
  const hint = document.getElementById("hint");
  const notice = document.getElementById("notice");
  const touchPanel = document.getElementById("touch");
  const fullscreenButton = document.getElementById("fullscreen");
  const touchScreen = matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;

  if (touchScreen) {
    document.body.classList.add("touch");
    touchPanel.hidden = false;
  }

  // The largest 4:3 box the stage has room for, in CSS pixels. SDL reads the canvas's CSS size
  // and gives it that many device pixels (devicePixelRatio), so the game draws at the screen's
  // real resolution instead of being stretched by the browser.
  function fit() {
    const stage = document.getElementById("stage");
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    let cw = Math.min(w, Math.floor((h * 4) / 3));
    cw = Math.max(4, cw - (cw % 4));
    const ch = (cw * 3) / 4;
    canvas.style.width = cw + "px";
    canvas.style.height = ch + "px";
    // The hint only where it fits on its line beside the button, never cut or wrapped.
    hint.hidden = false;
    hint.hidden = hint.scrollWidth > hint.clientWidth + 1;
  }
  fit();
  // Capture on window: this runs before SDL's own resize listener, which then reads our size.
  window.addEventListener("resize", fit, true);
  document.addEventListener("fullscreenchange", () => {
    fit();
    window.dispatchEvent(new Event("resize"));
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    }
  }
  fullscreenButton.addEventListener("click", () => {
    toggleFullscreen();
    fullscreenButton.blur();
  });

  // F11 and Alt+Enter toggle the page's full screen, as they toggle the window on the desktop;
  // the game never sees them (its Enter would confirm a menu row). Keys that would scroll the
  // page never do. A capture listener on window runs before SDL's.
  const scrolling = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Space",
                             "PageUp", "PageDown", "Home", "End", "Backspace"]);
  window.addEventListener("keydown", (e) => {
    const enter = e.code === "Enter" || e.code === "NumpadEnter";
    if (e.code === "F11" || (enter && e.altKey)) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (scrolling.has(e.code) && e.target === document.body) e.preventDefault();
  }, true);

  // The page's own presses (touch buttons, the canvas) go where SDL listens for the real keyboard.
  const keyCodes = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Space: 32,
                     Enter: 13, Escape: 27, Pause: 19, Backspace: 8 };
  const keyNames = { Space: " " };
  function sendKey(type, code) {
    const e = new KeyboardEvent(type, { code, key: keyNames[code] ?? code, bubbles: true,
                                        cancelable: true });
    // Chrome ignores keyCode in the constructor; SDL reads it.
    Object.defineProperty(e, "keyCode", { get: () => keyCodes[code] });
    Object.defineProperty(e, "which", { get: () => keyCodes[code] });
    window.dispatchEvent(e);
  }

  // The game reads which keys are held once a pass, so a press let go before the next pass would
  // go unseen: a press made here is let go only after a pass has read it (the game's frame wait
  // counts the passes), or after a second when the game runs no passes at all (still loading,
  // ended), so that nothing stays held for good.
  let passes = 0;
  const waitingRelease = new Map();
  function pressKey(code) {
    waitingRelease.delete(code);
    sendKey("keydown", code);
    return passes;
  }
  function releaseKey(code, pressedAt) {
    if (passes > pressedAt) {
      sendKey("keyup", code);
      return;
    }
    const release = () => {
      if (waitingRelease.get(code) !== release) return;
      waitingRelease.delete(code);
      sendKey("keyup", code);
    };
    waitingRelease.set(code, release);
    setTimeout(release, 1000);
  }
  function passDone() {
    passes++;
    for (const release of [...waitingRelease.values()]) release();
  }

  // Touch buttons press the game's keys for as long as a finger stays on them.
  for (const button of touchPanel.querySelectorAll("button[data-key]")) {
    const code = button.dataset.key;
    let pointer = null;
    let pressedAt = 0;
    const release = (e) => {
      if (pointer === null || (e && e.pointerId !== pointer)) return;
      pointer = null;
      button.classList.remove("held");
      releaseKey(code, pressedAt);
    };
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      if (pointer !== null) return;
      pointer = e.pointerId;
      button.setPointerCapture?.(e.pointerId);
      button.classList.add("held");
      pressedAt = pressKey(code);
    });
    button.addEventListener("pointerup", release);
    button.addEventListener("pointercancel", release);
    button.addEventListener("lostpointercapture", release);
    button.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  // A click or tap on the picture is a key press the game reads as "any key" (the title waits
  // for one) and ignores everywhere else: a phone has no other way past the title. It is also
  // the gesture the browser wants before the game's sound may start.
  let canvasPointer = null;
  let canvasPressedAt = 0;
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    if (canvasPointer !== null) return;
    canvasPointer = e.pointerId;
    canvas.setPointerCapture?.(e.pointerId);
    canvasPressedAt = pressKey("Pause");
  });
  const canvasRelease = (e) => {
    if (canvasPointer === null || e.pointerId !== canvasPointer) return;
    canvasPointer = null;
    releaseKey("Pause", canvasPressedAt);
  };
  canvas.addEventListener("pointerup", canvasRelease);
  canvas.addEventListener("pointercancel", canvasRelease);
  canvas.addEventListener("lostpointercapture", canvasRelease);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // Until the first key or click the bar says how to start; the keys' hint follows.
  const keysHint = hint.textContent;
  hint.textContent = touchScreen ? tr("Zum Start tippen") : tr("Zum Start klicken oder eine Taste drücken");
  hint.hidden = false;
  // From the first key on, the player is playing: a new build then waits for the next visit.
  let playerStarted = false;
  const started = () => {
    playerStarted = true;
    // Touch screens have their buttons instead.
    hint.textContent = touchScreen ? "" : keysHint;
    fit();
    window.removeEventListener("keydown", started, true);
    window.removeEventListener("pointerdown", started, true);
  };
  window.addEventListener("keydown", started, true);
  window.addEventListener("pointerdown", started, true);

  // A hidden tab pauses play as losing the focus does: the game hears it as focus loss.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) window.dispatchEvent(new FocusEvent("blur"));
  });

  function showEnd() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    status.textContent = "";
    canvas.style.visibility = "hidden";
    closed.hidden = false;
    touchPanel.hidden = true;
    document.getElementById("again").focus();
  }
  document.getElementById("again").addEventListener("click", () => location.reload());

  let failed = false;
  function showError(text) {
    if (failed) return;
    failed = true;
    status.textContent = tr("Tervik konnte nicht weiterlaufen:") + " " + text;
  }

  // Short notices in the bar (storage refused, a new version): each said once, beside the others.
  const notices = [];
  function say(text) {
    if (notices.includes(text)) return;
    notices.push(text);
    notice.textContent = notices.join(" · ");
    notice.hidden = false;
    hint.hidden = true;
  }

  // On a touch screen the name entry gets a text field: a tap on it brings up the phone's
  // keyboard, whose text (composed and corrected as the phone likes) reaches the game as typed
  // letters and Backspaces, and whose Enter confirms, as the Enter button does. The field holds
  // what the game was given: a letter the table cannot keep (one byte each) never shows in it.
  const nameField = document.getElementById("name-field");
  let nameGiven = "";
  function typeLetter(letter) {
    const code = letter.charCodeAt(0);
    const e = new KeyboardEvent("keypress", { key: letter, bubbles: true, cancelable: true });
    for (const name of ["charCode", "keyCode", "which"])
      Object.defineProperty(e, name, { get: () => code });
    window.dispatchEvent(e);
  }
  function tapKey(code) {
    releaseKey(code, pressKey(code));
  }
  function giveName() {
    const wanted = [...nameField.value].filter((c) => c.codePointAt(0) >= 32 && c.codePointAt(0) <= 255)
      .join("").slice(0, 20);
    if (wanted !== nameField.value) nameField.value = wanted;
    let same = 0;
    while (same < nameGiven.length && same < wanted.length && nameGiven[same] === wanted[same]) same++;
    for (let i = nameGiven.length; i > same; i--) tapKey("Backspace");
    for (const letter of wanted.slice(same)) typeLetter(letter);
    nameGiven = wanted;
  }
  nameField.addEventListener("input", (e) => {
    if (!e.isComposing) giveName();
  });
  nameField.addEventListener("compositionend", giveName);
  // The field's own keys are the field's: the game hears only what giveName passes on.
  for (const type of ["keydown", "keypress", "keyup"]) {
    nameField.addEventListener(type, (e) => {
      e.stopPropagation();
      if (type === "keydown" && (e.key === "Enter" || e.keyCode === 13) && !e.isComposing) {
        e.preventDefault();
        giveName();
        tapKey("Enter");
      }
    });
  }
  function showNameField(shown) {
    if (!touchScreen) return;
    nameField.value = "";
    nameGiven = "";
    nameField.hidden = !shown;
    // Where the browser allows it the phone's keyboard comes up at once; elsewhere a tap does it.
    if (shown) nameField.focus({ preventScroll: true });
    else nameField.blur();
  }

  // The language choice: page and game always speak the same one, so a change loads the page
  // again (a game in progress ends with it, as closing the window would end it).
  const language = globalThis.tervikLanguage;
  const languageChoice = document.getElementById("language");
  languageChoice.value = language.code;
  languageChoice.addEventListener("change", () => {
    languageChoice.blur();
    if (languageChoice.value === language.code) return;
    if (!language.choose(languageChoice.value)) {
      languageChoice.value = language.code;
      say(tr("Der Browser speichert hier nichts: die Sprache bleibt."));
      return;
    }
    location.reload();
  });

  // The language's pictures and texts come apart from the program, which carries only German:
  // fetched beside tervik.wasm once loadGame runs, unpacked under /language before main starts.
  let languagePack = null;
  function fetchLanguagePack() {
    if (!language.pack) return;
    languagePack = fetch(language.pack).then((response) => {
      if (!response.ok) throw new Error(language.pack + ": " + response.status);
      return response.arrayBuffer();
    });
  }
  function unpackLanguage(buffer) {
    const view = new DataView(buffer);
    const length = view.getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let at = 4 + length;
    for (const [path, size] of index.files) {
      if (!/^[a-z]+(\/[\w.-]+)+$/.test(path) || path.includes("..") || at + size > buffer.byteLength)
        throw new Error(language.pack + " is damaged");
      FS.mkdirTree("/language/" + path.slice(0, path.lastIndexOf("/")));
      FS.writeFile("/language/" + path, new Uint8Array(buffer, at, size));
      at += size;
    }
  }
  function unpackBeforeStart() {
    if (!languagePack) return;
    addRunDependency("language");
    languagePack.then(unpackLanguage).catch((e) => {
      // The game then shows its own German pictures and texts.
      console.warn(String(e));
      say(tr("Die Sprache konnte nicht geladen werden: das Spiel spricht Deutsch."));
    }).finally(() => removeRunDependency("language"));
  }

  let runtimeReady = false;
  let gameLoaded = null;
  const loaded = new Promise((resolve) => (gameLoaded = resolve));
  window.Module = {
    canvas,
    // replay.js adds its options after these.
    arguments: ["--language", language.code],
    preRun: [unpackBeforeStart],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      if (!failed && !text) status.textContent = "";
    },
    onRuntimeInitialized: () => {
      runtimeReady = true;
      status.textContent = "";
      gameLoaded();
    },
    // The game ended by itself: the player chose ENDE.
    onExit: (code) => {
      if (code === 0) showEnd();
      else showError(tr("Fehlercode") + " " + code);
    },
    onAbort: (what) => showError(String(what)),
    // Called by the game once when the browser refuses it lasting storage.
    tervikNotice: say,
    // Called by the game's frame wait after every pass.
    tervikPassDone: passDone,
    // Called by the game when a name entry begins and ends.
    tervikNameEntry: showNameField,
  };
  window.addEventListener("error", (e) => {
    if (e.message) showError(e.message);
  });
  if (typeof WebAssembly !== "object") {
    showError(tr("Dieser Browser kann kein WebAssembly ausführen."));
  }

  // The browser's offer to install the site as an app, taken by our button when the player wants.
  const installButton = document.getElementById("install");
  let installOffer = null;
  window.addEventListener("beforeinstallprompt", (e) => {
    e.preventDefault();
    installOffer = e;
    installButton.hidden = false;
    fit();
  });
  installButton.addEventListener("click", async () => {
    installButton.blur();
    if (!installOffer) return;
    const offer = installOffer;
    installOffer = null;
    installButton.hidden = true;
    try {
      await offer.prompt();
    } catch {
      // Offered once only; a refused offer is the browser's to repeat.
    }
    fit();
  });
  window.addEventListener("appinstalled", () => {
    installOffer = null;
    installButton.hidden = true;
    fit();
  });

  // The game itself. The service worker keeps one build's files together; tervik.js is loaded
  // only once it is clear which build this page runs, so its tervik.wasm is always its own.
  function loadGame() {
    fetchLanguagePack();
    const script = document.createElement("script");
    script.src = "tervik.js";
    script.async = true;
    document.body.appendChild(script);
  }

  // Offline play and updates. A new build installs beside the one running (all its files or
  // none) and takes over at once only while nobody plays: before the first key, or at the next
  // visit. The page then loads again, wholly from the new build.
  const updatedKey = "tervik-updated";
  try {
    if (sessionStorage.getItem(updatedKey)) {
      sessionStorage.removeItem(updatedKey);
      say(tr("Neue Version von Tervik geladen."));
    }
  } catch {
    // Site data blocked: then there is no worker either, and no update to announce.
  }
  const worker = "serviceWorker" in navigator ? navigator.serviceWorker : null;
  if (!worker) {
    loadGame();
    return;
  }
  let reloading = false;
  function reloadForNewBuild() {
    if (reloading) return;
    reloading = true;
    say(tr("Eine neue Version von Tervik wird geladen …"));
    try {
      sessionStorage.setItem(updatedKey, "1");
    } catch {
      // Without session storage the new version still loads, only unannounced.
    }
    location.reload();
  }
  const controlled = worker.controller !== null;
  worker.addEventListener("controllerchange", () => {
    // A first visit's worker taking over changes nothing: its files are the ones loaded. Later,
    // a page whose game has not finished loading must not go on with another build's files.
    if (controlled && (!runtimeReady || !playerStarted)) reloadForNewBuild();
  });
  function offerTakeOver(registration) {
    const waiting = registration.waiting;
    if (!waiting || !controlled || playerStarted || reloading) return;
    say(tr("Eine neue Version von Tervik wird geladen …"));
    waiting.postMessage("take-over");
  }
  function watchInstalls(registration) {
    const watch = (installing) => {
      installing?.addEventListener("statechange", () => {
        if (installing.state === "installed") offerTakeOver(registration);
      });
    };
    // The browser looks for a new build at every visit: it may be on its way already.
    watch(registration.installing);
    registration.addEventListener("updatefound", () => watch(registration.installing));
  }
  (async () => {
    let registration = null;
    try {
      registration = (await worker.getRegistration()) ?? null;
    } catch {
      // No worker to ask: the page runs from the network as before.
    }
    if (registration?.waiting && controlled) {
      // A build that arrived during an earlier visit: it takes over before anything loads. Should
      // it not (a browser that keeps it waiting), the build at hand plays.
      offerTakeOver(registration);
      await new Promise((r) => setTimeout(r, 5000));
      if (reloading) return;
    }
    loadGame();
    // The worker copies the site once the game has loaded it: the copy is then answered from
    // the HTTP cache, and the first visit downloads nothing twice.
    await loaded;
    try {
      registration = await worker.register("sw.js");
      watchInstalls(registration);
      // The language this page loaded joins the worker's copy of the site.
      if (language.pack) {
        worker.ready.then((ready) => ready.active?.postMessage({ keep: language.pack }));
      }
      if (registration.waiting) offerTakeOver(registration);
      await registration.update();
    } catch {
      // Offline, or the browser keeps no workers here: the game plays on as it is.
    }
  })();
})();
