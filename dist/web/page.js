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

  // Touch buttons press and hold the game's keys for as long as a finger stays on them. The
  // events go where SDL listens for the real keyboard.
  const keyCodes = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Space: 32,
                     Enter: 13, Escape: 27, Pause: 19 };
  const keyNames = { Space: " " };
  function sendKey(type, code) {
    const e = new KeyboardEvent(type, { code, key: keyNames[code] ?? code, bubbles: true,
                                        cancelable: true });
    // Chrome ignores keyCode in the constructor; SDL reads it.
    Object.defineProperty(e, "keyCode", { get: () => keyCodes[code] });
    Object.defineProperty(e, "which", { get: () => keyCodes[code] });
    window.dispatchEvent(e);
  }
  for (const button of touchPanel.querySelectorAll("button[data-key]")) {
    const code = button.dataset.key;
    let pointer = null;
    const release = (e) => {
      if (pointer === null || (e && e.pointerId !== pointer)) return;
      pointer = null;
      button.classList.remove("held");
      sendKey("keyup", code);
    };
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      if (pointer !== null) return;
      pointer = e.pointerId;
      button.setPointerCapture?.(e.pointerId);
      button.classList.add("held");
      sendKey("keydown", code);
    });
    button.addEventListener("pointerup", release);
    button.addEventListener("pointercancel", release);
    button.addEventListener("lostpointercapture", release);
    button.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  // A click or tap on the picture is a key press the game reads as "any key" (the title waits
  // for one) and ignores everywhere else: a phone has no other way past the title. It is also
  // the gesture the browser wants before the game's sound may start.
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    sendKey("keydown", "Pause");
    setTimeout(() => sendKey("keyup", "Pause"), 120);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // Until the first key or click the bar says how to start; the keys' hint follows.
  const keysHint = hint.textContent;
  hint.textContent = touchScreen ? "Zum Start tippen" : "Zum Start klicken oder eine Taste drücken";
  hint.hidden = false;
  const started = () => {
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
    status.textContent = "Tervik konnte nicht weiterlaufen: " + text;
  }

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      if (!failed && !text) status.textContent = "";
    },
    onRuntimeInitialized: () => {
      status.textContent = "";
    },
    // The game ended by itself: the player chose ENDE.
    onExit: (code) => {
      if (code === 0) showEnd();
      else showError("Fehlercode " + code);
    },
    onAbort: (what) => showError(String(what)),
    // Called by the game once when the browser refuses it lasting storage.
    tervikNotice: (text) => {
      notice.textContent = text;
      notice.hidden = false;
      hint.hidden = true;
    },
  };
  window.addEventListener("error", (e) => {
    if (e.message) showError(e.message);
  });
  if (typeof WebAssembly !== "object") {
    showError("Dieser Browser kann kein WebAssembly ausführen.");
  }
})();
