// Serves the browser build's folder on a local port: node serve.mjs SITE [PORT] [HOST].
// Port 0 picks a free one; the address is printed on the first line.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";

const [site, port = "8080", host = "127.0.0.1"] = process.argv.slice(2);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
};
const packed = new Map();  // path -> gzipped body, made once per file version

const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  const file = join(site, path.endsWith("/") ? path + "index.html" : path);
  if (!file.startsWith(normalize(site))) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    const headers = { "Content-Type": types[extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-cache" };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      const key = file + ":" + body.length;
      if (!packed.has(key)) packed.set(key, gzipSync(body, { level: 9 }));
      headers["Content-Encoding"] = "gzip";
      res.writeHead(200, headers).end(packed.get(key));
    } else {
      res.writeHead(200, headers).end(body);
    }
  } catch {
    res.writeHead(404).end("not found");
  }
});
server.listen(Number(port), host, () => {
  const a = server.address();
  console.log(`http://${host === "0.0.0.0" ? "localhost" : a.address}:${a.port}/`);
});
