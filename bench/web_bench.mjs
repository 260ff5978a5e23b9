// The browser build measured in Debian's headless Chromium, the site served from 127.0.0.1 with
// gzip as a static server sends it. Prints, for each of ROUNDS fresh page loads:
//   bytes   what the first visit transferred, the service worker's copy of the site included
//           (response bodies as sent, gzipped)
//   title   ms from navigation to the first screenshot that shows the title picture, first visit
//   again   the same for a second visit in the same profile, served by the service worker
//   ratio   again / title
//   menu    main-thread busy share in the menu (Chrome's TaskDuration over wall time)
//   play    the same in idle play (a new game, no key pressed)
//   passes  the game's frame waits per second in idle play: one timed sleep per pass
//   node bench/web_bench.mjs SITE_DIR [ROUNDS] [SECONDS]   (NODE_PATH must reach puppeteer-core)
// TERVIK_BENCH_LANG=en (fr, it) has the browser ask for that language instead of German.
import { createRequire } from "node:module";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../tools/web-serve.mjs";
import { decodePng, Pictures, Screen } from "../tests/web/screen.mjs";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const site = resolve(process.argv[2] ?? join(sourceDir, "build-web/site"));
const rounds = Number(process.argv[3] ?? 3);
const seconds = Number(process.argv[4] ?? 10);
const language = process.env.TERVIK_BENCH_LANG ?? "de";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function screen(page, pictures) {
  const box = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const png = Buffer.from(await page.screenshot({ clip: box, encoding: "base64" }), "base64");
  return new Screen(decodePng(png), pictures);
}

async function until(page, pictures, what, check, key) {
  const deadline = Date.now() + 60000;
  for (let n = 0; ; n++) {
    if (key && n % 30 === 0) await page.keyboard.press(key, { delay: 120 });
    if (await check(await screen(page, pictures))) return;
    if (Date.now() > deadline) throw new Error(`not seen: ${what}`);
  }
}

// Busy share of the main thread and frame waits per second over the next `seconds`.
async function measure(page, client) {
  const before = await client.send("Performance.getMetrics");
  const sleepsBefore = await page.evaluate(() => globalThis.benchSleeps);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const after = await client.send("Performance.getMetrics");
  const sleepsAfter = await page.evaluate(() => globalThis.benchSleeps);
  const wall = (Date.now() - t0) / 1000;
  const task = (m) => m.metrics.find((x) => x.name === "TaskDuration").value;
  return { busy: (task(after) - task(before)) / wall, passes: (sleepsAfter - sleepsBefore) / wall };
}

const server = await serve(site);
const work = mkdtempSync(join(tmpdir(), "tervik-web-bench-"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  userDataDir: join(work, "profile"),
  protocolTimeout: 120000,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run",
         `--lang=${language}`, `--accept-lang=${language}`],
});
const pictures = new Pictures(sourceDir, language);
console.log("round  bytes(gzip)  title_ms  again_ms  ratio  menu_busy  play_busy  passes/s");
const results = [];
try {
  for (let round = 1; round <= rounds; round++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    pictures.page = page;
    await page.setViewport({ width: 800, height: 643 });
    // The game's frame wait is emscripten_sleep, a setTimeout of the frame's remaining time.
    await page.evaluateOnNewDocument(() => {
      globalThis.benchSleeps = 0;
      const original = globalThis.setTimeout;
      globalThis.setTimeout = function (...args) {
        globalThis.benchSleeps++;
        return original.apply(this, args);
      };
    });
    const client = await page.createCDPSession();
    await client.send("Performance.enable");
    const sentBefore = server.stats.bytesSent;
    const visit = async () => {
      const start = Date.now();
      await page.goto(server.url, { waitUntil: "domcontentloaded" });
      await until(page, pictures, "the title", (s) => s.title());
      return Date.now() - start;
    };
    const title = await visit();
    // The worker has copied the whole site once it controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    await page.waitForNetworkIdle({ idleTime: 500 });
    const bytes = server.stats.bytesSent - sentBefore;
    const again = await visit();
    await until(page, pictures, "the menu", (s) => s.menuWith(2), "KeyX");
    const menu = await measure(page, client);
    await until(page, pictures, "play", (s) => s.octagon(), "Enter");
    const play = await measure(page, client);
    const row = { bytes, title, again, ratio: again / title, menu: menu.busy, play: play.busy,
                  passes: play.passes };
    results.push(row);
    console.log(`${String(round).padStart(5)}  ${String(bytes).padStart(11)}  ${String(title).padStart(8)}` +
                `  ${String(again).padStart(8)}  ${row.ratio.toFixed(2).padStart(5)}` +
                `  ${(100 * row.menu).toFixed(1).padStart(8)}%  ${(100 * row.play).toFixed(1).padStart(8)}%` +
                `  ${row.passes.toFixed(1).padStart(8)}`);
    await context.close();
  }
  const median = (k) => results.map((r) => r[k]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
  console.log(`median ${String(median("bytes")).padStart(11)}  ${String(median("title")).padStart(8)}` +
              `  ${String(median("again")).padStart(8)}  ${median("ratio").toFixed(2).padStart(5)}` +
              `  ${(100 * median("menu")).toFixed(1).padStart(8)}%  ${(100 * median("play")).toFixed(1).padStart(8)}%` +
              `  ${median("passes").toFixed(1).padStart(8)}`);
  // The targets, from this run's own figures.
  const worst = Math.max(...results.map((r) => r.ratio));
  console.log(`second visit / first visit: median ${median("ratio").toFixed(2)}, worst ${worst.toFixed(2)}` +
              ` (target <= 0.50); largest transfer ${Math.max(...results.map((r) => r.bytes))} bytes` +
              ` (target <= 3000000)`);
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
