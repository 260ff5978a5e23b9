// The browser build end to end, in Debian's headless Chromium driven by puppeteer-core, the site
// served from 127.0.0.1:
//   1. keyboard: title, menu, a new game played to game over with Space held, a name with an
//      umlaut, the table kept in the browser's storage across a reload and shown again; the
//      audio context runs and the music sounds after the first key; Alt+Enter and F11 toggle
//      full screen; a hidden tab pauses play; the console stays free of errors;
//   2. touch on a phone-sized screen: the buttons show, the canvas gets the screen's real
//      pixels, a game is started, turned and dropped to its end by the buttons alone, and a
//      name typed through the phone keyboard's text input (no key events) is stored;
//   3. ENDE ends the game and the page shows its closing screen;
//   4. storage refused: the page says so and the game plays with the shipped table;
//   5. recordings: the keyboard run's game saved as a download, watched from the bar's button
//      at full speed to its game-over page and the closing screen, a golden recording
//      chosen with the file button played and left with Escape, the games kept with the
//      table listed and one watched, and a file that is no recording refused;
//   6. installable: Chromium names no installability error, the manifest is read as written,
//      and the Installieren button takes the browser's offer;
//   7. offline: after one visit the server stops, and the game starts, plays to a name entry
//      whose tab is closed after two letters; a new tab (still offline) shows that name;
//   8. an update: a new build on the server reaches a later visit whole (its tervik.js with its
//      own tervik.wasm), says so, and the old build's cache is gone;
//   9. two tabs saving one after the other: neither loses the other's entry;
//  10. the world table, the site served by build/tervik-scores (SQLite in a temporary folder)
//      seeded with a golden recording: the table shows beside the game (its name as text), a
//      row is watched in the page, a game played without the player's consent is sent nowhere,
//      and one played after it, its first sending lost, reaches the server's table at the next
//      visit under the name typed and leaves the outbox. Served by a plain static server the
//      world table stays hidden.
//  11. a language chosen on the page: page and game change together, the choice is remembered
//      across a reload, and its pack is kept by the worker for an offline visit;
//  12. de, en, fr, it, each asked for by the browser: the bar in that language, and the menu,
//      options, help, game-over page and name prompt read back with tesseract; the server sends
//      that language's pack alone (none for German).
// Every wait has a deadline and looks at the screen again and again; nothing relies on a sleep.
//   node tests/web/e2e.mjs SITE_DIR     (NODE_PATH must reach puppeteer-core)
import { createRequire } from "node:module";
import { execFileSync, spawn } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../tools/web-serve.mjs";
import { decodePng, evaluateWithoutGesture, Pictures, Screen } from "./screen.mjs";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const site = resolve(process.argv[2] ?? join(sourceDir, "build-web/site"));
// The recording the browser offered for download is left beside the site, where
// tests/replay/across_systems.sh plays it on the other systems' builds; none from an earlier run.
const madeInBrowser = join(site, "..", "made-in-browser.tvr");
rmSync(madeInBrowser, { force: true });
const scoreDb = "/tervik";
const scoreKey = "/tervik/high.dat";
const started = Date.now();

const log = (text) => console.log(`[web ${((Date.now() - started) / 1000).toFixed(1)}s] ${text}`);
const work = mkdtempSync(join(tmpdir(), "tervik-web-"));
let failed = false;
let lastShot = null;

class Failure extends Error {}
function fail(text) {
  throw new Failure(text);
}

// The page may be between two documents (it reloads itself for a new build, and after the game
// ends): then there is no canvas yet, or no document to ask, and the look waits for the next one.
async function canvasBox(page) {
  const deadline = Date.now() + 30000;
  for (;;) {
    let box = null;
    try {
      box = await evaluateWithoutGesture(page, () => {
        const canvas = document.getElementById("canvas");
        if (!canvas) return null;
        const r = canvas.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      });
    } catch (e) {
      if (!/context|navigat|Target closed/i.test(String(e))) throw e;
    }
    if (box && box.width > 0 && box.height > 0) return box;
    if (Date.now() > deadline) fail("the page showed no canvas for 30 s");
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function shot(page, pictures) {
  const box = await canvasBox(page);
  const png = Buffer.from(await page.screenshot({ clip: box, encoding: "base64" }), "base64");
  lastShot = png;
  return new Screen(decodePng(png), pictures);
}

// Polls the screen until CHECK holds, or fails after SECONDS. With KEY, presses it first, and
// again when BEFORE (the screen it should leave) still shows 3 s later: a key pressed in the
// moment before the game listens is lost, as on the desktop.
async function step(page, pictures, what, seconds, check, key = null, before = null) {
  const deadline = Date.now() + seconds * 1000;
  let pressed = 0;
  if (key) {
    await press(page, key);
    pressed = Date.now();
  }
  for (;;) {
    const taken = Date.now();
    const screen = await shot(page, pictures);
    if (await check(screen)) {
      log(`seen: ${what}`);
      return screen;
    }
    if (Date.now() > deadline) fail(`not seen within ${seconds} s: ${what}`);
    if (key && before && taken - pressed >= 3000 && (await before(screen))) {
      log(`${key.name || key} was not seen by the game; pressing it again`);
      await press(page, key);
      pressed = Date.now();
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A tap: the game reads a key let go between two frames as held for one frame, while a key held
// across a slow frame of a busy machine could outlast the menus' 200 ms repeat and act twice.
// KEY may also be a function that presses something else (a touch).
async function press(page, key, text) {
  if (typeof key === "function") return key();
  await page.keyboard.press(key, text ? { text } : {});
}

// The browser speaks LOCALE: German, the game's own language, unless a run asks for another,
// whatever the machine's; the checks read that language's pictures and texts.
async function launch(locale = "de-DE") {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: mkdtempSync(join(work, "profile-")),
    protocolTimeout: 120000,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", `--lang=${locale}`,
           `--accept-lang=${locale}`],
  });
}

function watchConsole(page, errors) {
  page.on("console", (m) => {
    // "Failed to load resource" names no resource: its location does.
    if (m.type() === "error" && !worldProbe(m.location()?.url))
      errors.push(`console: ${m.text()} ${m.location()?.url ?? ""}`);
  });
  page.on("pageerror", (e) => errors.push(`page: ${e.message}`));
  page.on("requestfailed", (r) => {
    if (!worldProbe(r.url())) errors.push(`request: ${r.url()} ${r.failure()?.errorText}`);
  });
  // The console's "Failed to load resource" does not say which: this does.
  page.on("response", (r) => {
    if (r.status() >= 400 && !worldProbe(r.url())) errors.push(`response: ${r.status()} ${r.url()}`);
  });
}

// The page looks for a world table at each visit: a site served without one (a static server,
// or no server at all offline) answers 404 or nothing, and the page then shows no world table,
// as it should. The world table's own run checks what the table shows.
function worldProbe(url) {
  try {
    return new URL(url).pathname === "/api/table";
  } catch {
    return false;
  }
}

// The score table as the browser keeps it, or null.
function storedTable(page) {
  return page.evaluate((db, key) => new Promise((res) => {
    const open = indexedDB.open(db);
    open.onerror = () => res(null);
    open.onsuccess = () => {
      const d = open.result;
      if (!d.objectStoreNames.contains("FILE_DATA")) return res(null);
      const get = d.transaction("FILE_DATA").objectStore("FILE_DATA").get(key);
      get.onsuccess = () => res(get.result ? Array.from(get.result.contents) : null);
      get.onerror = () => res(null);
    };
  }), scoreDb, scoreKey);
}

// A table of ten zeros in the browser's storage before the game first starts, as the desktop
// tests install one: then any score enters the table, and the seeding must leave it alone.
async function storeZeroTable(page) {
  const table = Array.from(Buffer.from("0\r\n\r\n".repeat(10), "latin1"));
  await evaluateWithoutGesture(page, (db, key, bytes) => new Promise((res, rej) => {
    const open = indexedDB.open(db, 21);
    open.onupgradeneeded = () => {
      open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
    };
    open.onerror = () => rej(new Error("indexedDB refused"));
    open.onsuccess = () => {
      const t = open.result.transaction("FILE_DATA", "readwrite");
      t.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666,
                                       contents: Uint8Array.from(bytes) }, key);
      t.oncomplete = () => { open.result.close(); res(); };
      t.onerror = () => rej(t.error);
    };
  }), scoreDb, scoreKey, table);
}

const audioState = (page) =>
  evaluateWithoutGesture(page, () => globalThis.Module?.SDL2?.audioContext?.state ?? "none");
const barHeight = (page) => evaluateWithoutGesture(page, () => document.getElementById("bar").offsetHeight);

// Opens URL in PAGE as a desktop player meets it, with a table of zeros (any score enters it),
// and waits for the title (TITLE, as the log says it). The window is sized so that the canvas
// gets exactly 800 x 600 above the page's bar. The setup page's own 404 is taken out of ERRORS.
async function openWithZeroTable(page, url, pictures, errors, title) {
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  // Any page of the site's origin reaches its storage; this one need not exist.
  await page.goto(url + "storage-setup", { waitUntil: "load" });
  await storeZeroTable(page);
  errors.length = 0;
  await page.goto(url, { waitUntil: "load" });
  const bar = await barHeight(page);
  await page.setViewport({ width: 800, height: 600 + bar, deviceScaleFactor: 1 });
  await step(page, pictures, title, 60, (s) => s.title());
}

async function keyboardRun(browser, url, pictures) {
  const page = await browser.newPage();
  pictures.page = page;
  const errors = [];
  watchConsole(page, errors);
  await openWithZeroTable(page, url, pictures, errors, "the title");
  const canvasSize = await evaluateWithoutGesture(page, () => {
    const c = document.getElementById("canvas");
    return [c.width, c.height, c.clientWidth];
  });
  if (canvasSize[0] !== 800 || canvasSize[1] !== 600)
    fail(`the canvas is ${canvasSize} pixels at 800 CSS pixels, not 800 x 600`);
  const audioBefore = await audioState(page);
  if (audioBefore === "running") fail("the audio context runs before any gesture");
  // The first key on the title: the gesture the audio context waits for.
  await step(page, pictures, "the main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  const deadline = Date.now() + 10000;
  while ((await audioState(page)) !== "running") {
    if (Date.now() > deadline) fail(`the audio context is ${await audioState(page)} after the first key`);
    await new Promise((r) => setTimeout(r, 100));
  }
  // The title music was started before the gesture; it must be heard now, from its start.
  const peak = await page.evaluate(async () => {
    const sdl = globalThis.Module.SDL2;
    const analyser = sdl.audioContext.createAnalyser();
    sdl.audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let most = 0;
    for (let i = 0; i < 40 && most < 0.02; i++) {
      await new Promise((r) => setTimeout(r, 50));
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) most = Math.max(most, Math.abs(v));
    }
    return most;
  });
  if (!(peak >= 0.02)) fail(`the music is silent after the first key (peak ${peak})`);
  log(`the audio context runs, the music plays (peak ${peak.toFixed(3)})`);
  // Alt+Enter and F11 toggle the page's full screen, and the menu takes no Enter from them.
  await page.keyboard.down("Alt");
  await press(page, "Enter");
  await page.keyboard.up("Alt");
  const fullscreen = () => evaluateWithoutGesture(page, () => document.fullscreenElement !== null);
  const waitFullscreen = async (want, what) => {
    const until = Date.now() + 10000;
    while ((await fullscreen()) !== want) {
      if (Date.now() > until) fail(`${what} did not ${want ? "enter" : "leave"} full screen`);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  await waitFullscreen(true, "Alt+Enter");
  await press(page, "F11");
  await waitFullscreen(false, "F11");
  await step(page, pictures, "the menu unchanged after the full-screen keys", 15, (s) => s.menuWith(2));
  log("Alt+Enter and F11 toggle the page's full screen");
  await step(page, pictures, "a new game with its start pattern", 30,
             (s) => s.octagon() && s.ring(1) === "BGRYBGRY", "Enter", (s) => s.menuWith(2));
  // Another tab in front hides the page: play pauses, as focus loss does on the desktop, and
  // the pause menu waits with its continue row lit.
  const other = await browser.newPage();
  await other.goto("about:blank");
  await new Promise((r) => setTimeout(r, 1500));
  await other.close();
  await page.bringToFront();
  await step(page, pictures, "the pause menu after the tab was hidden", 30, (s) => s.menuWith(1, true));
  await step(page, pictures, "play again after continuing", 30, (s) => s.octagon(), "Enter",
             (s) => s.menuWith(1, true));


  await page.keyboard.down("Space");
  await step(page, pictures, "the game-over page", 240, (s) => s.gameOver());
  await page.keyboard.up("Space");

  const prompt = "Ein neuer Highscore!!! Bitte Name eingeben:";
  await step(page, pictures, "the name entry", 30,
             async (s) => (await s.textAt(300, 250, prompt)) && (await s.textAt(300, 300, "")),
             "Enter", (s) => s.gameOver());
  for (const [key, text] of [["KeyJ", "J"], ["KeyO", "ö"], ["KeyR", "r"], ["KeyG", "g"]])
    await press(page, key, text);
  await step(page, pictures, "the typed name", 15, (s) => s.textAt(300, 300, "Jörg"));

  await press(page, "Enter");
  let table = null;
  const saved = Date.now() + 15000;
  for (;;) {
    table = await storedTable(page);
    if (table && table.length !== 50) break;
    if (Date.now() > saved) fail("the new table did not reach the browser's storage");
    await new Promise((r) => setTimeout(r, 100));
  }
  const lines = Buffer.from(table).toString("latin1").split("\r\n");
  if (lines.length !== 21 || lines[20] !== "") fail(`the stored table is not 20 CR LF lines: ${lines}`);
  const score = lines[18];
  if (!/^[1-9][0-9]*$/.test(score) || lines[19] !== "J\xf6rg")
    fail(`the stored table does not end with a score for J\\xf6rg: ${JSON.stringify(lines.slice(16))}`);
  log(`stored: ${score} for Jörg on top of nine zeros`);
  const entries = [...Array(9).fill("0 "), `${score} Jörg`];
  await step(page, pictures, "the high-score page with the new entry", 30, (s) => s.highScores(entries));

  // A new page load: the table must come back from the browser's storage.
  await page.reload({ waitUntil: "load" });
  await step(page, pictures, "the title after the reload", 60, (s) => s.title());
  await step(page, pictures, "the main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  await step(page, pictures, "the high-score row", 15, (s) => s.menuWith(3), "ArrowDown", (s) => s.menuWith(2));
  await step(page, pictures, "the kept table after the reload", 30, (s) => s.highScores(entries),
             "Enter", (s) => s.menuWith(3));

  // After a game of Space and a menu of arrows the page has not moved.
  const scrolled = await page.evaluate(() => [scrollX, scrollY, document.scrollingElement.scrollTop]);
  if (scrolled.some((v) => v !== 0)) fail(`the page scrolled: ${scrolled}`);

  // ENDE: back to the menu, down to the last row, Enter; the page says goodbye.
  await step(page, pictures, "the main menu again", 15, (s) => s.menuWith(3), "Enter",
             (s) => s.highScores(entries));
  for (let row = 4; row <= 7; row++)
    await step(page, pictures, `menu row ${row}`, 15, (s) => s.menuWith(row), "ArrowDown",
               (s) => s.menuWith(row - 1));
  await press(page, "Enter");
  await page.waitForSelector("#closed:not([hidden])", { timeout: 30000 });
  const closing = await page.$eval("#closed", (e) => e.innerText);
  if (!/Noch einmal spielen/.test(closing)) fail(`the closing screen says: ${closing}`);
  log("ENDE shows the closing screen");
  // "Noch einmal spielen" reloads the page: looking before the new document stands finds no canvas.
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
  await step(page, pictures, "the title after playing again", 60, (s) => s.title());

  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  log("no errors in the console");
  await page.close();
}

async function touchRun(browser, url, pictures) {
  const { context, page, errors } = await privatePage(browser, pictures);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  // From a table of zeros the game ends in the name entry.
  await page.goto(url + "storage-setup", { waitUntil: "load" });
  await storeZeroTable(page);
  errors.length = 0;  // the setup page's own 404
  await page.goto(url, { waitUntil: "load" });
  await step(page, pictures, "the title on a phone", 60, (s) => s.title());
  const layout = await page.evaluate(() => ({
    touch: !document.getElementById("touch").hidden,
    buttons: [...document.querySelectorAll("#touch button")].map((b) => b.dataset.key),
    canvas: [document.getElementById("canvas").width, document.getElementById("canvas").clientWidth],
  }));
  if (!layout.touch) fail("no touch buttons on a touch screen");
  const want = ["ArrowUp", "ArrowLeft", "ArrowRight", "ArrowDown", "Space", "Enter", "Escape"];
  if (want.some((k) => !layout.buttons.includes(k))) fail(`touch buttons: ${layout.buttons}`);
  if (layout.canvas[0] !== layout.canvas[1] * 3)
    fail(`the canvas has ${layout.canvas[0]} pixels for ${layout.canvas[1]} CSS pixels at ratio 3`);

  const centre = (selector) => page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  // A finger on a button holds its key until it is lifted.
  const hold = async (key, ms = 150) => {
    const [x, y] = await centre(`#touch [data-key=${key}]`);
    await page.touchscreen.touchStart(x, y);
    await new Promise((r) => setTimeout(r, ms));
    await page.touchscreen.touchEnd();
  };
  // A tap on the title's picture is the "any key" that leaves it.
  const tapTitle = async () => page.touchscreen.tap(...(await centre("#canvas")));
  await step(page, pictures, "the main menu by a tap on the title", 30, (s) => s.menuWith(2),
             tapTitle, (s) => s.title());
  // Taps of 5 ms, shorter than a frame: the page holds each key until a pass has read it, so
  // one tap is enough, with no second try.
  await hold("Enter", 5);
  await step(page, pictures, "a new game by one tap of 5 ms", 15,
             (s) => s.octagon() && s.ring(1) === "BGRYBGRY");
  await hold("ArrowLeft", 5);
  await step(page, pictures, "the octagon turned by one tap of 5 ms", 15,
             (s) => s.ring(1) === "GRYBGRYB" || s.ring(1) === "YBGRYBGR");
  // The drop button held down drops stone after stone until the stacks overflow.
  await page.touchscreen.touchStart(...(await centre("#touch [data-key=Space]")));
  await step(page, pictures, "game over by the drop button", 240, (s) => s.gameOver());
  await page.touchscreen.touchEnd();

  // The name typed on the phone's keyboard: text input, composition and deletion as a phone
  // sends them, with no key events at all.
  await hold("Enter", 5);
  await page.waitForSelector("#name-field:not([hidden])", { timeout: 30000 });
  await page.touchscreen.tap(...(await centre("#name-field")));
  const cdp = await page.createCDPSession();
  await cdp.send("Input.insertText", { text: "Zoe" });
  await page.evaluate(() => document.execCommand("delete"));
  await cdp.send("Input.imeSetComposition", { text: "ë", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.insertText", { text: "ë" });
  await cdp.send("Input.insertText", { text: "😀s" });  // the table has no byte for the face
  // Ink in the fourth letter's cell: the game has taken all four (at this pixel ratio the
  // glyphs' edges are too soft for the exact span; the stored table checks the letters).
  await step(page, pictures, "the name typed on the phone's keyboard", 15,
             async (s) => ((await s.whiteSpan(284, 300, 80, 16)) ?? [0, 0])[1] >= 324);
  const field = await page.$eval("#name-field", (f) => f.value);
  if (field !== "Zoës") fail(`the name field shows ${JSON.stringify(field)}, not what the game has`);
  await hold("Enter", 5);
  await page.waitForSelector("#name-field", { hidden: true, timeout: 15000 });
  await waitBestName(page, "Zo\xebs", "the phone's");
  log("a name typed through the phone's text input, with a composition, stored as Zoës");
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  await context.close();
}

// A player with only a gamepad: the browser's Gamepad API is given a pad in the standard layout
// (headless Chromium has none), plugged in at the title. A leaves the title, Start starts a
// game, A held drops to the end, and the name is entered with the pad alone, its buttons listed
// on screen, and stored.
async function padRun(browser, url, pictures) {
  const { context, page, errors } = await privatePage(browser, pictures);
  await page.evaluateOnNewDocument(() => {
    const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                  timestamp: 1, axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    let plugged = false;
    let polls = 0;
    navigator.getGamepads = () => {
      if (plugged) polls += 1;
      return [plugged ? pad : null, null, null, null];
    };
    globalThis.testPad = {
      // SDL reads the pads' states only once it has opened one.
      polls: () => polls,
      plug() {
        plugged = true;
        const e = new Event("gamepadconnected");
        Object.defineProperty(e, "gamepad", { value: pad });
        window.dispatchEvent(e);
      },
      // A new state has a new timestamp, as a real pad's has: the game reads only changes.
      set(button, down) {
        pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp += 1;
      },
    };
  });
  await openWithZeroTable(page, url, pictures, errors, "the title, for a pad");
  await evaluateWithoutGesture(page, () => globalThis.testPad.plug());
  const opened = Date.now() + 15000;
  while ((await evaluateWithoutGesture(page, () => globalThis.testPad.polls())) < 2) {
    if (Date.now() > opened) fail("the game did not open the pad plugged in at the title");
    await new Promise((r) => setTimeout(r, 50));
  }
  const [a, b, start, down] = [0, 1, 9, 13];
  const hold = (button, pressed) =>
    evaluateWithoutGesture(page, (k, p) => globalThis.testPad.set(k, p), button, pressed);
  // Held for a few frames, then let go for as long: the game reads the pad's state once a frame.
  const tap = async (button) => {
    await hold(button, true);
    await new Promise((r) => setTimeout(r, 150));
    await hold(button, false);
    await new Promise((r) => setTimeout(r, 150));
  };
  await step(page, pictures, "the main menu after A", 30, (s) => s.menuWith(2), () => tap(a), (s) => s.title());
  await step(page, pictures, "a new game after Start", 30, (s) => s.octagon(), () => tap(start), (s) => s.menuWith(2));
  await hold(a, true);
  await step(page, pictures, "the game-over page with A held", 240, (s) => s.gameOver());
  await hold(a, false);
  await new Promise((r) => setTimeout(r, 150));
  const prompt = "Ein neuer Highscore!!! Bitte Name eingeben:";
  const listed = "Steuerkreuz hoch/runter: wählen  A: eintragen  B: löschen  Start: fertig";
  await step(page, pictures, "the name entry after A, the pad's buttons listed", 30,
             async (s) => (await s.textAt(300, 250, prompt)) && (await s.textAt(16, 572, listed)),
             () => tap(a), (s) => s.gameOver());
  // A types the letter shown, the D-pad walks on to the next, B takes one back.
  for (const button of [a, down, a, a, b]) await tap(button);
  await step(page, pictures, "the name typed with the pad", 15, (s) => s.textAt(300, 300, "AB"));
  await tap(start);
  await waitBestName(page, "AB", "the pad's");
  log("a name entered and confirmed with the pad alone, its buttons listed, stored as AB");
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  await context.close();
}

// The keyboard run's game was recorded into the browser's storage.
async function replayRun(browser, url, pictures) {
  const page = await browser.newPage();
  pictures.page = page;
  const errors = [];
  watchConsole(page, errors);
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  const bar = await barHeight(page);
  await page.setViewport({ width: 800, height: 600 + bar, deviceScaleFactor: 1 });
  await step(page, pictures, "the title", 60, (s) => s.title());
  // A plain static server has no world table: the page offers none.
  if (!(await page.$eval("#world-open", (b) => b.hidden))) fail("the world table is offered without a score server");

  // "Aufzeichnung speichern" hands the browser a download of the recording's bytes.
  await evaluateWithoutGesture(page, () => {
    HTMLAnchorElement.prototype.click = function () {
      window.tervikDownload = { name: this.download, href: this.href };
    };
  });
  await page.click("#replay-kept");
  await page.click("#replay-save");
  const saved = await page.evaluate(async () => {
    const d = window.tervikDownload;
    if (!d) return null;
    const bytes = new Uint8Array(await (await fetch(d.href)).arrayBuffer());
    return { name: d.name, bytes: Array.from(bytes) };
  });
  const bytes = Buffer.from(saved?.bytes ?? []);
  if (!saved || !saved.name.endsWith(".tvr") || bytes.length < 100 ||
      bytes.subarray(1, 4).toString("latin1") !== "TVR") {
    fail(`no recording was offered for download: ${saved?.name}, ${bytes.length} bytes`);
  }
  writeFileSync(madeInBrowser, bytes);
  log(`the recording offered as ${saved.name}, ${bytes.length} bytes`);

  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#replay-last")]);
  await step(page, pictures, "the last game being watched", 60, (s) => s.octagon());
  for (let i = 0; i < 4; i++) await press(page, "ArrowRight");
  await step(page, pictures, "the game-over page at the recording's end", 120, (s) => s.gameOver());
  await page.waitForSelector("#closed:not([hidden])", { timeout: 30000 });
  log("the last game watched to its end");

  // "Noch einmal spielen" reloads the page: looking before the new document stands finds no canvas.
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
  await step(page, pictures, "the title after the replay", 60, (s) => s.title());
  await page.click("#replay-kept");
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#replay-open")]);
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     chooser.accept([join(sourceDir, "tests/replay/golden/short.tvr")])]);
  await step(page, pictures, "the chosen recording being watched", 60, (s) => s.octagon());
  await press(page, "Escape");
  await page.waitForSelector("#closed:not([hidden])", { timeout: 30000 });
  log("a chosen recording played and left with Escape");

  // The games kept with the table: the keyboard run's, under the name typed there, to watch.
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
  await step(page, pictures, "the title before the kept games", 60, (s) => s.title());
  const [best, name] = tableEntries((await storedTable(page)) ?? [])[9];
  await page.click("#replay-kept");
  await page.waitForSelector("#kept:not([hidden])", { timeout: 10000 });
  const rows = await page.$$eval("#kept-rows tr",
                                 (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  if (rows.length !== 1 || rows[0][1] !== best || rows[0][2] !== "Jörg" || name !== "J\xf6rg" ||
      !/^\d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(rows[0][0]))
    fail(`the kept games are ${JSON.stringify(rows)}, the table's best is ${best} for ${name}`);
  writeFileSync(join(work, "kept-games.png"), await page.screenshot());
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
                     page.click("#kept-rows tr button")]);
  await step(page, pictures, "the kept game being watched", 60, (s) => s.octagon());
  await press(page, "Escape");
  await page.waitForSelector("#closed:not([hidden])", { timeout: 30000 });
  log(`the kept games list ${JSON.stringify(rows[0].slice(0, 3))}, and its game plays`);

  // A file that is no recording is refused on the page, which goes on as it was.
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
  await step(page, pictures, "the title before a wrong file", 60, (s) => s.title());
  await page.click("#replay-kept");
  const [wrong] = await Promise.all([page.waitForFileChooser(), page.click("#replay-open")]);
  await wrong.accept([join(sourceDir, "dist/web/page.css")]);
  await page.waitForFunction(() => document.getElementById("notice").textContent ===
                             "Das ist keine Tervik-Aufzeichnung.", { timeout: 10000 });
  await step(page, pictures, "the title still there after the wrong file", 15, (s) => s.title());
  log("a file that is no recording is refused with a notice");
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  await page.close();
}

// A browser that refuses the site its storage (blocked site data): the page says so once, and
// the game plays with the table it ships.
async function refusedStorageRun(browser, url, pictures) {
  const { context, page, errors } = await privatePage(browser, pictures);
  await page.evaluateOnNewDocument(() => {
    // Blocked site data refuses every kind of storage, not only the database.
    for (const name of ["indexedDB", "localStorage", "sessionStorage"]) {
      Object.defineProperty(globalThis, name, {
        get() {
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        },
      });
    }
  });
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  const bar = await barHeight(page);
  await page.setViewport({ width: 800, height: 600 + bar, deviceScaleFactor: 1 });
  await step(page, pictures, "the title without storage", 60, (s) => s.title());
  const notice = await page.$eval("#notice", (e) => (e.hidden ? "" : e.textContent));
  if (!/Speicher/.test(notice)) fail(`no word about the refused storage: "${notice}"`);
  await step(page, pictures, "the main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  await step(page, pictures, "the high-score row", 15, (s) => s.menuWith(3), "ArrowDown", (s) => s.menuWith(2));
  const shipped = ["500 Hans", "1000 Greta", "1500 Fritz", "2000 Lotte", "3000 Emil", "4000 Klara",
                   "5000 Jonas", "6500 Frieda", "8000 Karl", "10000 Ida"];
  await step(page, pictures, "the shipped table", 30, (s) => s.highScores(shipped), "Enter",
             (s) => s.menuWith(3));
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  log("refused storage: said once, the shipped table is played");
  await context.close();
}

// The service worker controls the page and its cache holds every file of the build.
async function workerReady(page) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const state = await evaluateWithoutGesture(page, async () => {
      if (!navigator.serviceWorker.controller) return "no controller";
      const names = (await caches.keys()).filter((n) => n.startsWith("tervik-"));
      if (names.length !== 1) return `caches: ${names}`;
      const cached = (await (await caches.open(names[0])).keys()).length;
      return cached >= 10 ? "ready" : `${cached} files cached`;
    });
    if (state === "ready") return;
    if (Date.now() > deadline) fail(`the service worker is not ready: ${state}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// From the title through a game played with Space held to the empty name entry.
async function playToNameEntry(page, pictures) {
  await step(page, pictures, "the main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  await step(page, pictures, "a new game", 30, (s) => s.octagon(), "Enter", (s) => s.menuWith(2));
  await page.keyboard.down("Space");
  await step(page, pictures, "the game-over page", 240, (s) => s.gameOver());
  await page.keyboard.up("Space");
  await step(page, pictures, "the name entry", 30,
             async (s) => (await s.textAt(300, 250, "Ein neuer Highscore!!! Bitte Name eingeben:")) &&
               (await s.textAt(300, 300, "")),
             "Enter", (s) => s.gameOver());
}

async function typeName(page, pictures, letters) {
  for (const [key, text] of letters) await press(page, key, text);
  const name = letters.map(([, text]) => text).join("");
  await step(page, pictures, `the typed name ${name}`, 15, (s) => s.textAt(300, 300, name));
}

// A page in a browser context of its own (its own storage), watched for console errors, the one
// PICTURES look at.
async function privatePage(browser, pictures) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  pictures.page = page;
  const errors = [];
  watchConsole(page, errors);
  return { context, page, errors };
}

// The stored table's entries as [score, name] pairs, lowest first.
function tableEntries(bytes) {
  const lines = Buffer.from(bytes).toString("latin1").split("\r\n");
  const out = [];
  for (let k = 0; k < 10; k++) out.push([lines[2 * k], lines[2 * k + 1]]);
  return out;
}

// The manifest Chromium would install PAGE with, as the server sends it; Chromium's complaints
// about it fail the test.
async function appManifest(page) {
  const { url, errors } = await (await page.createCDPSession()).send("Page.getAppManifest");
  if (errors.length) fail(`manifest errors in ${url}: ${JSON.stringify(errors)}`);
  return evaluateWithoutGesture(page, async (u) => (await fetch(u)).json(), url);
}

// Waits for the stored table's best entry to carry NAME (as stored, in Latin-1); WHOSE says
// whose name it is when it does not come.
async function waitBestName(page, name, whose) {
  const until = Date.now() + 15000;
  for (;;) {
    const best = tableEntries((await storedTable(page)) ?? [])[9];
    if (best[1] === name) return;
    if (Date.now() > until) fail(`${whose} name was not stored: ${JSON.stringify(best)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function pageAt(context, url, pictures, errors) {
  const page = await context.newPage();
  pictures.page = page;
  watchConsole(page, errors);
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  const bar = await barHeight(page);
  await page.setViewport({ width: 800, height: 600 + bar, deviceScaleFactor: 1 });
  return page;
}

async function installRun(browser, url, pictures) {
  // The browser's own profile: Chromium installs nothing from a private one.
  const errors = [];
  const page = await browser.newPage();
  pictures.page = page;
  watchConsole(page, errors);
  // The browser's own offer, with its prompt counted instead of shown: headless has no dialog.
  await page.evaluateOnNewDocument(() => {
    globalThis.offerTaken = 0;
    if (globalThis.BeforeInstallPromptEvent) {
      BeforeInstallPromptEvent.prototype.prompt = function () {
        globalThis.offerTaken++;
        return Promise.resolve();
      };
    }
  });
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: "load" });
  await step(page, pictures, "the title", 60, (s) => s.title());
  await workerReady(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  if (installabilityErrors.length) {
    fail(`Chromium's installability errors: ${JSON.stringify(installabilityErrors)}`);
  }
  const manifest = await appManifest(page);
  const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
  for (const want of ["192x192 any", "512x512 any", "192x192 maskable", "512x512 maskable"])
    if (!icons.includes(want)) fail(`no ${want} icon: ${icons}`);
  if (manifest.lang !== "de" || manifest.start_url !== "./" || manifest.scope !== "./" ||
      manifest.display !== "fullscreen" || !manifest.display_override?.includes("standalone"))
    fail(`the manifest: ${JSON.stringify(manifest)}`);
  log("installable: no errors from Chromium, the manifest as written");

  // Chromium offers the installation once it finds the site installable: the button shows, and
  // takes that offer.
  await page.waitForSelector("#install:not([hidden])", { timeout: 30000 });
  await page.click("#install");
  const taken = await evaluateWithoutGesture(page, () => globalThis.offerTaken);
  if (taken !== 1) fail(`the Installieren button took the offer ${taken} times`);
  if (!(await page.$eval("#install", (b) => b.hidden))) fail("Installieren still shows after the offer");

  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  log("the Installieren button takes the browser's offer");
  await page.close();
}

async function offlineRun(browser, pictures) {
  const server = await serve(site);
  const context = await browser.createBrowserContext();
  const errors = [];
  const setup = await context.newPage();
  await setup.goto(server.url + "storage-setup", { waitUntil: "load" });
  await storeZeroTable(setup);
  await setup.close();
  const first = await pageAt(context, server.url, pictures, errors);
  await step(first, pictures, "the title on the first visit", 60, (s) => s.title());
  await workerReady(first);
  await server.close();
  log("the server is stopped");

  await first.reload({ waitUntil: "load" });
  await step(first, pictures, "the title with the server stopped", 60, (s) => s.title());
  await playToNameEntry(first, pictures);
  await typeName(first, pictures, [["KeyJ", "J"], ["KeyO", "ö"]]);
  await first.close();
  log("the tab was closed during the name entry");

  const again = await pageAt(context, server.url, pictures, errors);
  await step(again, pictures, "the title in a new tab, still offline", 60, (s) => s.title());
  const table = await storedTable(again);
  const entries = table ? tableEntries(table) : [];
  const [score, name] = entries[9] ?? [];
  if (name !== "J\xf6" || !/^[1-9][0-9]*$/.test(score))
    fail(`the kept table does not end with a score for J\xf6: ${JSON.stringify(entries)}`);
  await step(again, pictures, "the main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  await step(again, pictures, "the high-score row", 15, (s) => s.menuWith(3), "ArrowDown", (s) => s.menuWith(2));
  await step(again, pictures, "the name typed before the tab closed", 30,
             (s) => s.highScores([...Array(9).fill("0 "), `${score} Jö`]), "Enter", (s) => s.menuWith(3));
  // The worker's check for a new build fails while the server is away; nothing else may.
  const unexpected = errors.filter((e) => !/sw\.js/.test(e));
  if (unexpected.length) fail(`the console reported errors:\n  ${unexpected.join("\n  ")}`);
  log(`offline: played, and ${score} for Jö kept across the closed tab`);
  await context.close();
}

// A copy of the site marked as build NAME in both tervik.js and tervik.wasm (a custom section),
// with its worker written again as the build writes it.
function markedCopy(name) {
  const dir = join(work, `build-${name}`);
  cpSync(site, dir, { recursive: true });
  appendFileSync(join(dir, "tervik.js"), `\nglobalThis.tervikTestBuild = ${JSON.stringify(name)};\n`);
  const label = Buffer.from("tervik-test-build"), payload = Buffer.from(name);
  const body = Buffer.concat([Buffer.from([label.length]), label, payload]);
  appendFileSync(join(dir, "tervik.wasm"), Buffer.concat([Buffer.from([0, body.length]), body]));
  execFileSync("cmake", [`-DSITE=${dir}`, `-DTEMPLATE=${join(sourceDir, "dist/web/sw.js")}`,
                         "-P", join(sourceDir, "cmake/web_worker.cmake")]);
  return dir;
}

// Which build's tervik.js and which build's tervik.wasm the page runs.
const runningBuild = (page) => evaluateWithoutGesture(page, () => [globalThis.tervikTestBuild ?? null,
                                                                    globalThis.tervikTestWasm ?? null]);

async function updateRun(browser, pictures) {
  const builds = { A: markedCopy("A"), B: markedCopy("B") };
  let server = await serve(builds.A);
  const port = Number(new URL(server.url).port);
  const { context, page, errors } = await privatePage(browser, pictures);
  await page.evaluateOnNewDocument(() => {
    const record = (result) => {
      const sections = WebAssembly.Module.customSections(result.module, "tervik-test-build");
      globalThis.tervikTestWasm = sections.length ? new TextDecoder().decode(sections[0]) : "none";
      return result;
    };
    const streaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = (...a) => streaming.apply(WebAssembly, a).then(record);
    const plain = WebAssembly.instantiate;
    WebAssembly.instantiate = (...a) => plain.apply(WebAssembly, a).then((r) => (r.module ? record(r) : r));
  });
  await page.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  const waitBuild = async (want, what) => {
    const deadline = Date.now() + 60000;
    for (;;) {
      const [js, wasm] = await runningBuild(page);
      if (js && wasm && js !== wasm) fail(`tervik.js of build ${js} runs with tervik.wasm of build ${wasm}`);
      if (js === want && wasm === want) break;
      if (Date.now() > deadline) fail(`${what}: build ${js}/${wasm} runs, not ${want}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    await step(page, pictures, `the title of build ${want}`, 60, (s) => s.title());
  };
  await page.goto(server.url, { waitUntil: "load" });
  await waitBuild("A", "the first visit");
  await workerReady(page);
  await page.reload({ waitUntil: "load" });
  await waitBuild("A", "a visit served by the worker");

  await server.close();
  server = await serve(builds.B, port);
  if (Number(new URL(server.url).port) !== port) fail(`build B could not be served on port ${port}`);
  log("build B on the server");
  await page.reload({ waitUntil: "load" });
  await waitBuild("B", "the visit after the update");
  const said = await page.$eval("#notice", (e) => (e.hidden ? "" : e.textContent));
  if (!/[Nn]eue Version/.test(said)) fail(`no word about the new version: "${said}"`);
  const cacheNames = await evaluateWithoutGesture(
    page, async () => (await caches.keys()).filter((n) => n.startsWith("tervik-")));
  const build = /"([0-9a-f]{16})"/.exec(readFileSync(join(builds.B, "sw.js"), "utf8"))[1];
  if (cacheNames.length !== 1 || cacheNames[0] !== `tervik-${build}`)
    fail(`caches after the update: ${cacheNames}, not tervik-${build}`);
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  log(`update: build B whole, "${said}", old cache removed`);
  await context.close();
  await server.close();
}

// Two tabs of the site, both started on the same table, then each saving a game one after the
// other: the second save must keep the first's entry, which its own table never saw.
async function twoTabsRun(browser, url, pictures) {
  const context = await browser.createBrowserContext();
  const errors = [];
  const setup = await context.newPage();
  await setup.goto(url + "storage-setup", { waitUntil: "load" });
  await storeZeroTable(setup);
  await setup.close();
  const tabs = [await pageAt(context, url, pictures, errors), await pageAt(context, url, pictures, errors)];
  for (const tab of tabs) {
    await tab.bringToFront();
    pictures.page = tab;
    await step(tab, pictures, "the title", 60, (s) => s.title());
  }
  const names = [[["KeyA", "A"], ["KeyN", "n"], ["KeyN", "n"], ["KeyA", "a"]],
                 [["KeyB", "B"], ["KeyE", "e"], ["KeyR", "r"], ["KeyN", "n"], ["KeyD", "d"]]];
  for (const [i, tab] of tabs.entries()) {
    await tab.bringToFront();
    pictures.page = tab;
    await playToNameEntry(tab, pictures);
    await typeName(tab, pictures, names[i]);
    await press(tab, "Enter");
    await step(tab, pictures, "the high-score page", 30,
               (s) => s.shows("g_highscore.png", 400, 80, "back", ["g_highscore.png", "nothing:300x30"]));
  }
  const deadline = Date.now() + 15000;
  let kept = [];
  for (;;) {
    kept = tableEntries((await storedTable(tabs[0])) ?? []).map(([, n]) => n);
    if (kept.includes("Anna") && kept.includes("Bernd")) break;
    if (Date.now() > deadline) fail(`the kept table lost a tab's entry: ${JSON.stringify(kept)}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
  log("two tabs: both entries kept");
  await context.close();
}

// The score server on a free port of 127.0.0.1, its table in a temporary folder, the site at /.
async function startScores() {
  const program = process.env.TERVIK_SCORES ?? join(sourceDir, "build/tervik-scores");
  try {
    execFileSync(program, ["--help"], { stdio: "ignore" });
  } catch {
    fail(`the world table's run needs the score server ${program}: build it first ` +
         "(cmake --build build --target tervik-scores)");
  }
  const data = mkdtempSync(join(work, "scores-"));
  const child = spawn(program, ["--listen", "127.0.0.1:0", "--data", data, "--site", site],
                      { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Failure("tervik-scores did not listen within 30 s")), 30000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = /listening on (127\.0\.0\.1:\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(`http://${m[1]}/`);
      }
    });
    child.on("exit", (code) => reject(new Failure(`tervik-scores ended (${code}) before listening`)));
  });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null) return resolve();
    child.on("exit", resolve);
    child.kill("SIGTERM");
  });
  return { url, stop };
}

async function worldTable(url) {
  const response = await fetch(url + "api/table?limit=100");
  if (!response.ok) fail(`GET /api/table answered ${response.status}`);
  return response.json();
}

// Polls the score server's table until CHECK holds, or fails after SECONDS.
async function waitTable(url, what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const table = await worldTable(url);
    if (check(table)) return table;
    if (Date.now() > deadline) fail(`not in the world table within ${seconds} s: ${what}; it holds ${JSON.stringify(table)}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// The files the browser keeps in the score folder's outbox.
function storedOutbox(page) {
  return page.evaluate((db) => new Promise((res) => {
    const open = indexedDB.open(db);
    open.onerror = () => res(null);
    open.onsuccess = () => {
      const d = open.result;
      if (!d.objectStoreNames.contains("FILE_DATA")) return res([]);
      const keys = d.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => res(keys.result.map(String).filter((k) => k.includes("/world-outbox/")));
      keys.onerror = () => res(null);
    };
  }), scoreDb);
}

async function worldRun(browser, pictures) {
  const scores = await startScores();
  const url = scores.url;
  log(`tervik-scores serves the site at ${url}`);
  const context = await browser.createBrowserContext();
  try {
    // A name that would be markup if the page took it as such.
    const seedName = '<b>Zoë</b> "&';
    const seed = await fetch(url + "api/games?name=" + encodeURIComponent(seedName), {
      method: "POST", body: readFileSync(join(sourceDir, "tests/replay/golden/short.tvr")),
      headers: { "Content-Type": "application/octet-stream" },
    });
    if (seed.status !== 201) fail(`the golden recording was not ranked: ${seed.status} ${await seed.text()}`);
    const seeded = await seed.json();

    const errors = [];
    const page = await context.newPage();
    pictures.page = page;
    watchConsole(page, errors);
    const posts = [];
    page.on("request", (r) => {
      if (r.method() === "POST") posts.push(r.url());
    });
    await openWithZeroTable(page, url, pictures, errors, "the title");

    // The table beside the game: one row, the name exactly as sent, and no markup made of it.
    await page.waitForSelector("#world-open:not([hidden])", { timeout: 15000 });
    const barFits = await page.$eval("#bar", (b) => b.scrollWidth <= b.clientWidth);
    if (!barFits) fail("the bar does not fit 800 px with the world table's button");
    await page.click("#world-open");
    await page.waitForSelector("#world-rows tr", { timeout: 15000 });
    const shown = await page.$$eval("#world-rows tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    const markup = await page.$$eval("#world-rows b", (bs) => bs.length);
    const consented = await page.$eval("#world-consent", (c) => c.checked);
    if (shown.length !== 1 || shown[0][0] !== "1" || shown[0][1] !== seedName ||
        shown[0][2] !== String(seeded.score) || shown[0][3] !== String(seeded.rows) ||
        shown[0][4] !== String(seeded.level) || !/^\d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(shown[0][5]) || markup !== 0)
      fail(`the world table shows ${JSON.stringify(shown)} (markup elements: ${markup}) for ${JSON.stringify(seeded)}`);
    if (consented) fail("the choice to send is made before the player made it");
    writeFileSync(join(work, "world-table.png"), await page.screenshot());
    log(`the world table shows ${JSON.stringify(shown[0].slice(0, 5))}`);

    // A row watched in the page: the server's recording, played by the game.
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#world-rows tr button")]);
    await step(page, pictures, "the world table's game being watched", 60, (s) => s.octagon());
    await press(page, "Escape");
    await page.waitForSelector("#closed:not([hidden])", { timeout: 30000 });
    log("a row of the world table watched in the page");

    // No consent: a game that enters the player's table goes nowhere.
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#again")]);
    await step(page, pictures, "the title before the unsent game", 60, (s) => s.title());
    await playToNameEntry(page, pictures);
    await typeName(page, pictures, [["KeyK", "K"], ["KeyA", "a"], ["KeyI", "i"]]);
    await press(page, "Enter");
    const saved = Date.now() + 15000;
    while (!tableEntries((await storedTable(page)) ?? []).some(([, n]) => n === "Kai")) {
      if (Date.now() > saved) fail("the unsent game did not enter the player's table");
      await new Promise((r) => setTimeout(r, 100));
    }
    const outboxBefore = await storedOutbox(page);
    if (posts.length || (await worldTable(url)).length !== 1 || outboxBefore?.length)
      fail(`without consent something was sent or queued: ${posts} ${JSON.stringify(outboxBefore)}`);
    log("without the player's consent nothing was sent");

    // Consent, remembered across a reload; the next game that enters the table is sent.
    await page.click("#world-open");
    await page.click("#world-consent");
    await page.reload({ waitUntil: "load" });
    await step(page, pictures, "the title after agreeing", 60, (s) => s.title());
    await page.click("#world-open");
    if (!(await page.$eval("#world-consent", (c) => c.checked))) fail("the consent was not remembered");
    await page.click("#world-close");
    await playToNameEntry(page, pictures);
    await typeName(page, pictures, [["KeyJ", "J"], ["KeyO", "ö"], ["KeyR", "r"], ["KeyG", "g"]]);
    // Its first sending is lost on the way (the network gone): the game stays in the outbox, in
    // the browser's storage, and goes at the next visit.
    let lost = null;
    const intercept = async (r) => {
      try {
        if (r.isInterceptResolutionHandled()) return;
        if (!lost && r.method() === "POST") {
          lost = r.url();
          await r.abort("internetdisconnected");
        } else {
          await r.continue();
        }
      } catch {
        // Interception just ended: the request goes on by itself.
      }
    };
    page.on("request", intercept);
    await page.setRequestInterception(true);
    await press(page, "Enter");
    const queued = Date.now() + 30000;
    for (;;) {
      const kept = await storedOutbox(page);
      if (lost && kept?.length === 2) break;
      if (Date.now() > queued) fail(`the game whose sending was lost is not kept: ${lost} ${JSON.stringify(kept)}`);
      await new Promise((r) => setTimeout(r, 200));
    }
    if ((await worldTable(url)).length !== 1) fail("the lost sending reached the server");
    await page.setRequestInterception(false);
    page.off("request", intercept);
    // The lost request's own complaints are this test's doing.
    for (let i = errors.length - 1; i >= 0; i--) if (errors[i].includes("/api/games")) errors.splice(i, 1);
    log("a game whose sending was lost stays in the browser's outbox");
    await page.reload({ waitUntil: "load" });
    const table = await waitTable(url, "the game played in the browser under Jörg", 60,
                                  (t) => t.some((g) => g.name === "Jörg"));
    const sent = table.find((g) => g.name === "Jörg");
    const local = tableEntries((await storedTable(page)) ?? []).find(([, n]) => n === "J\xf6rg");
    if (!local || String(sent.score) !== local[0])
      fail(`the world table has ${JSON.stringify(sent)}, the player's table ${JSON.stringify(local)}`);
    const emptied = Date.now() + 15000;
    for (;;) {
      const left = await storedOutbox(page);
      if (left && left.length === 0) break;
      if (Date.now() > emptied) fail(`the sent game stays in the outbox: ${JSON.stringify(left)}`);
      await new Promise((r) => setTimeout(r, 200));
    }
    log(`the browser's game reached the world table: ${sent.score} for ${sent.name}, rank ${sent.rank}`);
    if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
    await page.close();
  } finally {
    await context.close();
    await scores.stop();
  }
}

// The text the game and the page show for a German one in LANGUAGE: its translation in
// po/LANGUAGE.po, as translators wrote it.
function shown(language, german) {
  if (language === "de") return german;
  const text = execFileSync("msgexec", ["-i", join(sourceDir, `po/${language}.po`), "sh", "-c",
                                        '[ "$MSGEXEC_MSGID" = "$GERMAN" ] && cat; :'],
                            { env: { ...process.env, GERMAN: german }, encoding: "utf8" });
  if (!text) fail(`po/${language}.po has no translation of "${german}"`);
  return text;
}

// Upper case without accents and without what is not a letter or a digit, one word an entry:
// OCR gets letters right more often than accents, and the game's letters are its own.
const words = (text) => text.normalize("NFD").replace(/\p{M}/gu, "").toUpperCase()
  .split(/[^A-Z0-9]+/).filter(Boolean);

// Whether tesseract (in OCR_LANGUAGE) reads every word longer than two letters of TEXTS in the
// game rectangle X Y W H of the last screenshot: light letters made dark on white at one of three
// brightness thresholds, as the desktop's language test reads them.
function reads(ocrLanguage, [x, y, w, h], texts) {
  const shotFile = join(work, "ocr-shot.png"), cut = join(work, "ocr.png");
  writeFileSync(shotFile, lastShot);
  let seen = [];
  let missing = [];
  for (const threshold of ["35%", "50%", "65%"]) {
    execFileSync("convert", [shotFile, "-crop", `${w}x${h}+${x}+${y}`, "+repage", "-colorspace",
                             "Gray", "-resize", "300%", "-negate", "-threshold", threshold, cut]);
    seen = words(execFileSync("tesseract", [cut, "-", "-l", ocrLanguage, "--psm", "6"],
                              { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }));
    missing = texts.flatMap(words).filter((word) => word.length > 2 && !seen.includes(word));
    if (missing.length === 0) return true;
  }
  log(`not read: ${missing.join(" ")} (read: ${seen.join(" ")})`);
  return false;
}

// The page's bar and its language choice as the player sees them.
const barTexts = (page) => evaluateWithoutGesture(page, () => ({
  lang: document.documentElement.lang,
  chosen: document.getElementById("language").value,
  fullscreen: document.getElementById("fullscreen").textContent,
  kept: document.getElementById("replay-kept").textContent,
  keptTitle: document.getElementById("replay-kept").title,
  hint: document.getElementById("hint").textContent,
  fits: document.getElementById("bar").scrollWidth <= document.getElementById("bar").clientWidth,
}));

async function checkBar(page, language, hintGerman) {
  const bar = await barTexts(page);
  const want = { lang: language, chosen: language, fullscreen: shown(language, "Vollbild"),
                 kept: shown(language, "Aufzeichnungen"),
                 keptTitle: shown(language, "Das letzte Spiel und die Spiele der Highscore-Liste ansehen oder speichern"),
                 hint: shown(language, hintGerman), fits: true };
  for (const [key, value] of Object.entries(want))
    if (bar[key] !== value) fail(`the bar in ${language}: ${key} is ${JSON.stringify(bar[key])}, not ${JSON.stringify(value)}`);
}

// The language packs the server was asked for: only LANGUAGE's, and none for German.
function checkPacks(server, language) {
  const packs = [...new Set(server.stats.paths.filter((p) => /\/lang-/.test(p)))];
  const own = packs.filter((p) => p.startsWith(`/lang-${language}.`));
  if (packs.length !== own.length || (language === "de") !== (own.length === 0))
    fail(`in ${language} the server sent the packs ${JSON.stringify(packs)}`);
  return packs;
}

// In each language as the browser asks for it: the page's bar in that language, and the menu,
// options, help, game-over page and name prompt read off the screen; the server sends no other
// language's pack.
async function languageRun(language, locale, ocrLanguage) {
  const server = await serve(site);
  const browser = await launch(locale);
  const pictures = new Pictures(sourceDir, language);
  try {
    const page = await browser.newPage();
    pictures.page = page;
    const errors = [];
    watchConsole(page, errors);
    await openWithZeroTable(page, server.url, pictures, errors, `the title in ${language}`);
    await checkBar(page, language, "Zum Start klicken oder eine Taste drücken");
    // The manifest Chromium would install the page with names it in the same language.
    const manifest = await appManifest(page);
    if (manifest.lang !== language ||
        manifest.name !== shown(language, "Tervik – Denkspiel mit dem Achteck") ||
        manifest.description !== shown(language, "Drehe das Achteck, damit die fliegenden Steine so landen, dass drei gleiche verschwinden."))
      fail(`the manifest in ${language}: ${JSON.stringify(manifest)}`);

    const menuRead = (s) => reads(ocrLanguage, [400, 150, 300, 350],
                                  ["NEUES SPIEL", "HIGHSCORE", "OPTIONEN", "HELP", "CREDITS", "ENDE"]
                                    .map((t) => shown(language, t)));
    await step(page, pictures, `the main menu read in ${language}`, 30,
               async (s) => (await s.menuWith(2)) && menuRead(s), "KeyX", (s) => s.title());
    await checkBar(page, language, "Pfeile: wählen, drehen · Leertaste: fallen lassen · Enter: los · Esc: Pause");
    for (const row of [3, 4])
      await step(page, pictures, `menu row ${row}`, 15, (s) => s.menuWith(row), "ArrowDown",
                 (s) => s.menuWith(row - 1));
    const optionsPage = async (s) =>
      (await s.shows("g_optionen.png", 400, 80, "back", ["g_optionen.png", "g_optionen2.png", "nothing:300x30"])) &&
      (await s.shows("soundan.png", 350, 250, "back", ["sound.png", "soundan.png", "soundaus.png"])) &&
      reads(ocrLanguage, [350, 240, 300, 185], ["SOUND", "MUSIC", "HINTERGRUND"].map((t) => shown(language, t)));
    await step(page, pictures, `the options page read in ${language}`, 30, optionsPage, "Enter",
               (s) => s.menuWith(4));
    await step(page, pictures, "the main menu, row 4", 15, (s) => s.menuWith(4), "Enter", optionsPage);
    await step(page, pictures, "menu row 5", 15, (s) => s.menuWith(5), "ArrowDown", (s) => s.menuWith(4));
    // The help page's first line of text, as the language's page file holds it.
    const helpFile = language === "de" ? "dat/03.dat" : `dat/lang/${language}/03.dat`;
    const helpLine = readFileSync(join(sourceDir, helpFile)).toString("latin1").split("\n")[3].replace("\r", "");
    const helpPage = async (s) =>
      (await s.shows("g_help.png", 440, 80, "back", ["g_help.png", "g_help2.png", "nothing:300x30"])) &&
      reads(ocrLanguage, [250, 100, 550, 340], [helpLine]);
    await step(page, pictures, `the help page read in ${language}`, 30, helpPage, "Enter", (s) => s.menuWith(5));
    await step(page, pictures, "the main menu, row 5", 15, (s) => s.menuWith(5), "Enter", helpPage);
    for (const row of [4, 3, 2])
      await step(page, pictures, `menu row ${row}`, 15, (s) => s.menuWith(row), "ArrowUp",
                 (s) => s.menuWith(row + 1));
    await step(page, pictures, "a new game", 30, (s) => s.octagon(), "Enter", (s) => s.menuWith(2));
    await page.keyboard.down("Space");
    await step(page, pictures, "the game-over page", 240, (s) => s.gameOver());
    await page.keyboard.up("Space");
    await step(page, pictures, `the game-over page read in ${language}`, 15,
               (s) => reads(ocrLanguage, [380, 250, 250, 50], [shown(language, "GAME OVER")]));
    const prompt = shown(language, "Ein neuer Highscore!!! Bitte Name eingeben:");
    await step(page, pictures, `the name prompt read in ${language}`, 30,
               async (s) => (await s.textAt(300, 250, prompt)) && reads(ocrLanguage, [296, 246, 504, 24], [prompt]),
               "Enter", (s) => s.gameOver());
    const packs = checkPacks(server, language);
    if (errors.length) fail(`the console reported errors:\n  ${errors.join("\n  ")}`);
    log(`${language}: bar, menu, options, help, game over and name prompt read; packs sent: ${packs.join(" ") || "none"}`);
  } finally {
    await browser.close().catch(() => {});
    await server.close();
  }
}

// The language chosen on the page: the page and the game change together, the choice outlives
// a reload, and the chosen language's pack is kept for a visit with the server gone.
async function choiceRun(browser) {
  const server = await serve(site);
  const context = await browser.createBrowserContext();
  const pictures = new Pictures(sourceDir, "it");
  const errors = [];
  const page = await pageAt(context, server.url, pictures, errors);
  await step(page, pictures, "the title in German", 60, (s) => s.title());
  await checkBar(page, "de", "Zum Start klicken oder eine Taste drücken");
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.select("#language", "it")]);
  await step(page, pictures, "the title after choosing Italiano", 60, (s) => s.title());
  await checkBar(page, "it", "Zum Start klicken oder eine Taste drücken");
  await step(page, pictures, "the Italian main menu", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  await page.reload({ waitUntil: "load" });
  await step(page, pictures, "the title after a reload", 60, (s) => s.title());
  await checkBar(page, "it", "Zum Start klicken oder eine Taste drücken");
  checkPacks(server, "it");

  // The worker keeps the chosen language: with the server gone the game still speaks it.
  await workerReady(page);
  const keptPack = async () => evaluateWithoutGesture(page, async (pack) => {
    for (const name of await caches.keys())
      if (await (await caches.open(name)).match(pack)) return true;
    return false;
  }, await evaluateWithoutGesture(page, () => globalThis.tervikLanguage.pack));
  const deadline = Date.now() + 30000;
  while (!(await keptPack())) {
    if (Date.now() > deadline) fail("the worker did not keep the chosen language's pack");
    await new Promise((r) => setTimeout(r, 200));
  }
  await server.close();
  await page.reload({ waitUntil: "load" });
  await step(page, pictures, "the title offline", 60, (s) => s.title());
  await checkBar(page, "it", "Zum Start klicken oder eine Taste drücken");
  await step(page, pictures, "the Italian main menu offline", 30, (s) => s.menuWith(2), "KeyX", (s) => s.title());
  // The worker's check for a new build fails while the server is away; nothing else may.
  const unexpected = errors.filter((e) => !/sw\.js/.test(e));
  if (unexpected.length) fail(`the console reported errors:\n  ${unexpected.join("\n  ")}`);
  log("Italiano chosen on the page: page and game in Italian, remembered, and offline too");
  await context.close();
}

const server = await serve(site);
log(`site ${site} served at ${server.url}`);
const browser = await launch();
const pictures = new Pictures(sourceDir);
try {
  // TERVIK_WEB_RUNS=offline,update (say) runs only those, while working on them.
  const only = process.env.TERVIK_WEB_RUNS?.split(",");
  const runs = {
    keyboard: () => keyboardRun(browser, server.url, pictures),
    replay: () => replayRun(browser, server.url, pictures),
    touch: () => touchRun(browser, server.url, pictures),
    pad: () => padRun(browser, server.url, pictures),
    refused: () => refusedStorageRun(browser, server.url, pictures),
    install: () => installRun(browser, server.url, pictures),
    offline: () => offlineRun(browser, pictures),
    update: () => updateRun(browser, pictures),
    tabs: () => twoTabsRun(browser, server.url, pictures),
    world: () => worldRun(browser, pictures),
    choice: () => choiceRun(browser),
    de: () => languageRun("de", "de-DE", "deu"),
    en: () => languageRun("en", "en-US", "eng"),
    fr: () => languageRun("fr", "fr-FR", "fra"),
    it: () => languageRun("it", "it-IT", "ita"),
  };
  for (const [name, run] of Object.entries(runs)) {
    if (!only || only.includes(name)) await run();
  }
  log(only ? `browser tests passed: ${only}` : "browser tests passed");
} catch (e) {
  failed = true;
  console.error(`[web] FAIL: ${e instanceof Failure ? e.message : e.stack}`);
  if (lastShot) {
    const path = join(work, "last-shot.png");
    writeFileSync(path, lastShot);
    console.error(`[web] last screenshot: ${path}`);
  }
} finally {
  await browser.close().catch(() => {});
  await server.close();
  if (!failed) rmSync(work, { recursive: true, force: true });
}
console.log(failed ? "web end-to-end: FAILED" : "web end-to-end: passed");
process.exit(failed ? 1 : 0);
