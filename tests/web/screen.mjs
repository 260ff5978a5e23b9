// Reading the game's screens from screenshots of the page, for the browser tests. Positions are
// in the game's own 800 x 600 pixels and mapped onto the canvas as the page shows it.
import { existsSync, readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

// page.evaluate counts as a user gesture, which would let sound start before the player's first
// key: the tests look at the page through this instead. One DevTools session per page.
const sessions = new WeakMap();
export async function evaluateWithoutGesture(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send("Runtime.evaluate", {
    expression: `(${fn})(...${JSON.stringify(args)})`,
    awaitPromise: true,
    returnByValue: true,
    userGesture: false,
  });
  if (exceptionDetails) {
    throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  }
  return result.value;
}

// Decodes the PNGs Chromium's screenshots are: 8 bits, RGB or RGBA, not interlaced.
export function decodePng(buf) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString("latin1", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`unexpected PNG ${depth}/${colour}`);
    } else if (type === "IDAT") {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), row = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = row[x * channels + k];
      out[(y * width + x) * 4 + 3] = 255;
    }
    [prev, row] = [row, prev];
  }
  return { width, height, data: out };
}

// The dat/ pictures as the browser decodes them, kept once decoded: in LANGUAGE, the language's
// own variant (dat/lang/LANGUAGE/) where it has one. They are decoded in the page under test
// (`page`, set by the test): a second tab would hide it, and a hidden page pauses the game and
// draws no frames to take screenshots of.
export class Pictures {
  constructor(sourceDir, language = "de") {
    this.sourceDir = sourceDir;
    this.language = language;
    this.page = null;
    this.cache = new Map();
  }
  async get(name) {
    if (this.cache.has(name)) return this.cache.get(name);
    const variant = `${this.sourceDir}/dat/lang/${this.language}/${name}`;
    const file = this.language !== "de" && existsSync(variant) ? variant : `${this.sourceDir}/dat/${name}`;
    const bytes = readFileSync(file).toString("base64");
    const type = name.endsWith(".png") ? "image/png" : "image/jpeg";
    const pic = await evaluateWithoutGesture(this.page, async (b64, type) => {
      const bin = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bin], { type }), {
        colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext("2d");
      g.drawImage(bmp, 0, 0);
      return { width: bmp.width, height: bmp.height,
               data: Array.from(g.getImageData(0, 0, bmp.width, bmp.height).data) };
    }, bytes, type);
    pic.data = Uint8Array.from(pic.data);
    this.cache.set(name, pic);
    return pic;
  }
}

// One screenshot of the canvas, read in game coordinates.
export class Screen {
  constructor(image, pictures) {
    this.image = image;
    this.pictures = pictures;
    this.scale = image.width / 800;
  }
  // The pixel shown at the centre of game pixel (x, y).
  at(x, y) {
    const { width, height, data } = this.image;
    const sx = Math.min(width - 1, Math.floor((x + 0.5) * this.scale));
    const sy = Math.min(height - 1, Math.floor((y + 0.5) * this.scale));
    const i = (sy * width + sx) * 4;
    return [data[i], data[i + 1], data[i + 2]];
  }
  mean(x, y, w, h) {
    const sum = [0, 0, 0];
    for (let j = y; j < y + h; j++)
      for (let i = x; i < x + w; i++) this.at(i, j).forEach((v, k) => (sum[k] += v));
    return sum.map((v) => Math.round(v / (w * h)));
  }
  // What the game draws for picture PIC with its top-left corner at (x, y) over background BG
  // ("back", "none" for black): pure black is see-through. "nothing:WxH" is no picture.
  async expected(pic, x, y, bg) {
    let over = null, w, h;
    if (pic.startsWith("nothing:")) [w, h] = pic.slice(8).split("x").map(Number);
    else ({ width: w, height: h } = over = await this.pictures.get(pic));
    const under = bg === "none" ? null : await this.pictures.get(`${bg}.jpg`);
    const out = new Uint8Array(w * h * 3);
    for (let j = 0; j < h; j++)
      for (let i = 0; i < w; i++) {
        let p = over ? Array.from(over.data.subarray((j * w + i) * 4, (j * w + i) * 4 + 3)) : [0, 0, 0];
        if (p[0] + p[1] + p[2] === 0 && under) {
          const u = ((y + j) * under.width + (x + i)) * 4;
          p = [under.data[u], under.data[u + 1], under.data[u + 2]];
        }
        out.set(p, (j * w + i) * 3);
      }
    return { w, h, data: out };
  }
  // Mean absolute difference, 0 (identical) to 1, between the screen and what it should show.
  async error(pic, x, y, bg) {
    const e = await this.expected(pic, x, y, bg);
    let sum = 0;
    for (let j = 0; j < e.h; j++)
      for (let i = 0; i < e.w; i++) {
        const s = this.at(x + i, y + j);
        for (let k = 0; k < 3; k++) sum += Math.abs(s[k] - e.data[(j * e.w + i) * 3 + k]);
      }
    return sum / (e.w * e.h * 3 * 255);
  }
  // Succeeds when WANT is the nearest of the candidates at (x, y) over BG, and near enough.
  async shows(want, x, y, bg, candidates) {
    let best = null, bestError = Infinity;
    for (const c of candidates) {
      const e = await this.error(c, x, y, bg);
      if (e < bestError) [best, bestError] = [c, e];
    }
    return best === want && bestError <= 0.05;
  }
  title() {
    return this.shows("titel.jpg", 300, 125, "none", ["titel.jpg", "nothing:200x350"]);
  }
  // The main menu over background 1, row N highlighted; row 1 (continue) only when paused.
  async menuWith(n, paused = false) {
    const rows = [null, "g_weiterspielen", "g_neues_spiel", "g_highscore", "g_optionen", "g_help",
                  "g_credits", "g_ende"];
    for (let row = 1; row <= 7; row++) {
      const y = 100 + 50 * row;
      const plain = `${rows[row]}.png`, lit = `${rows[row]}2.png`, none = "nothing:300x30";
      const want = row === 1 && !paused ? none : row === n ? lit : plain;
      if (!(await this.shows(want, 400, y, "back", [plain, lit, none]))) return false;
    }
    return true;
  }
  // The grey octagon in the middle: drawn in every pass of play and by no menu page.
  octagon() {
    const [r, g, b] = this.mean(490, 305, 20, 20);
    return r > 120 && r < 220 && Math.abs(r - b) < 20 && Math.abs(g - r) < 20;
  }
  async gameOver() {
    return !this.octagon() &&
      (await this.shows("g_gameover.png", 380, 250, "back", ["g_gameover.png", "nothing:250x50"]));
  }
  // Letters of ring R on screen arms 1..8: B G R Y for the four colours, o another stone, . none.
  ring(r) {
    const d = r - 1;
    const centres = [[500, 255 - 25 * d], [532 + 18 * d, 268 - 18 * d], [545 + 25 * d, 300],
                     [532 + 18 * d, 330 + 18 * d], [500, 345 + 25 * d], [468 - 18 * d, 330 + 18 * d],
                     [455 - 25 * d, 300], [468 - 18 * d, 268 - 18 * d]];
    return centres.map(([cx, cy]) => {
      const count = { B: 0, G: 0, R: 0, Y: 0, o: 0 };
      for (let j = -7; j <= 7; j++)
        for (let i = -7; i <= 7; i++) {
          const [r0, g, b] = this.at(cx + i, cy + j);
          const hi = Math.max(r0, g, b);
          if (b > 150 && r0 < 120 && g < 160 && b > g + 60) count.B++;
          else if (g > 140 && r0 < 140 && g > r0 + 50 && g > b + 40) count.G++;
          else if (r0 > 170 && g < 100 && b < 100) count.R++;
          else if (r0 > 170 && g > 150 && b < 120) count.Y++;
          else if (hi >= 150) count.o++;
        }
      const least = 225 / 6;
      let best = ".", most = 0;
      for (const c of "BGRY") if (count[c] > most) [best, most] = [c, count[c]];
      if (most < least) best = count.B + count.G + count.R + count.Y + count.o >= least ? "o" : ".";
      return best;
    }).join("");
  }
  // Horizontal extent [x0, x1] of white text pixels in a game rectangle over background 1, or
  // null; pixels white in the background already (stars, the frame) do not count.
  async whiteSpan(x, y, w, h) {
    const bg = await this.pictures.get("back.jpg");
    const white = (p) => p[0] > 229 && p[1] > 229 && p[2] > 229;
    let x0 = null, x1 = null;
    for (let j = y; j < y + h; j++)
      for (let i = x; i < x + w; i++) {
        const u = (j * bg.width + i) * 4;
        if (white(this.at(i, j)) && !white([bg.data[u], bg.data[u + 1], bg.data[u + 2]])) {
          x0 = x0 === null ? i : Math.min(x0, i);
          x1 = x1 === null ? i : Math.max(x1, i);
        }
      }
    return x0 === null ? null : [x0, x1];
  }
  // TEXT in the 8 x 16 font with its top-left corner at (x, y), judged by where its ink lies.
  async textAt(x, y, text) {
    const body = text.trim();
    const lead = text.length - text.trimStart().length;
    const span = await this.whiteSpan(x - 16, y, 8 * [...text].length + 48, 16);
    if (!body) return span === null;
    if (!span) return false;
    const first = x + 8 * lead, last = x + 8 * (lead + [...body].length);
    return span[0] >= first && span[0] <= first + 3 && span[1] >= last - 4 && span[1] < last;
  }
  // The high-score page: its heading, and entry k "SCORE NAME" at (350, 450 - 30 k), the lowest
  // entry first in ENTRIES.
  async highScores(entries) {
    if (!(await this.shows("g_highscore.png", 400, 80, "back",
                           ["g_highscore.png", "g_highscore2.png", "nothing:300x30"]))) return false;
    for (let k = 0; k < entries.length; k++)
      if (!(await this.textAt(350, 450 - 30 * k, entries[k]))) return false;
    return true;
  }
}
