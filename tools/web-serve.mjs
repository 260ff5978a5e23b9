// A small static server for the browser build: 127.0.0.1 only, gzip as any ordinary web server
// would send it, and the wasm MIME type browsers need to compile while downloading.
//   node tools/web-serve.mjs SITE_DIR [PORT]   (prints the address to open)
import { createServer } from "node:http";
import { readdir, readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { createHash } from "node:crypto";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".json": "application/json",
  ".dat": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
};

// Every file of the site gzipped once, before the first request, as a server with
// pre-compressed files (or a cache of them) would send it.
async function gzipAll(dir) {
  const out = new Map();
  for (const entry of await readdir(dir, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const file = normalize(join(entry.parentPath ?? entry.path, entry.name));
    out.set(file, gzipSync(await readFile(file), { level: 9 }));
  }
  return out;
}

// Resolves with { url, close, stats } once listening; stats.bytesSent counts bodies as sent,
// stats.paths lists the paths asked for, in order.
export async function serve(dir, port = 0) {
  dir = normalize(dir);
  const gzipped = await gzipAll(dir);
  const stats = { bytesSent: 0, paths: [] };
  const server = createServer(async (req, res) => {
    let path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (stats.paths.length < 100000) stats.paths.push(path);  // a test's log, not a leak
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(dir, path));
    if (!file.startsWith(dir + sep)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    // Every answer is checked with us before reuse; an unchanged file then costs no body.
    const etag = `"${createHash("sha256").update(body).digest("hex").slice(0, 32)}"`;
    const headers = {
      "Content-Type": types[extname(file)] ?? "application/octet-stream",
      "Cache-Control": "no-cache",
      "ETag": etag,
    };
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    if (/\bgzip\b/.test(req.headers["accept-encoding"] ?? "") && gzipped.has(file)) {
      body = gzipped.get(file);
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    stats.bytesSent += body.length;
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    // A port someone else holds: any free one serves as well.
    server.once("error", (e) => {
      if (e.code !== "EADDRINUSE" || port === 0) return reject(e);
      server.listen(0, "127.0.0.1");
    });
    server.listen(port, "127.0.0.1", () => {
      const { port: p } = server.address();
      resolve({
        url: `http://127.0.0.1:${p}/`,
        stats,
        // Kept-alive connections too: a stopped server must answer nothing more.
        close: () => new Promise((r) => {
          server.close(r);
          server.closeAllConnections();
        }),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node web-serve.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  const s = await serve(dir, Number(port ?? 8080));
  console.log(`Tervik im Browser: ${s.url}  (Strg+C beendet den Server)`);
}
