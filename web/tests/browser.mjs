// The browser tests' harness: a static server for the site (and the tests' own files) on
// 127.0.0.1, and Debian's chromium, headless with WebGL 2 on its software renderer, driven by
// puppeteer-core (which uses the installed browser and downloads none).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves `site` at / and `extra` at /fixtures/; gzip where the browser asks for it, as a static
// host would. Counts the bytes sent, so a test can tell what went over the wire. `isolated`: the
// page is cross-origin isolated, which gives its clock 5 µs steps instead of 100 µs (benchmarks;
// the game itself needs no isolation).
export function serve(site, extra, { isolated = false } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    let base = site;
    if (rel.startsWith('/fixtures/')) {
      base = extra;
      rel = rel.slice('/fixtures'.length);
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (isolated) Object.assign(headers, { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    server.sent += body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  server.sent = 0;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

// `autoplay`: sound may start before the page has had any input (every case but the one that
// checks the game waits for it, as a browser with its default policy makes it).
export async function launch({ autoplay = true } = {}) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--disable-dev-shm-usage', '--mute-audio', ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : [])],
  });
}

// A page in a fresh profile (its own IndexedDB and service workers), collecting the game's
// console reports: {line}, {log}, {state}, {exit}, {error}, {first_frame_ms}.
export async function open(browser, { viewport = { width: 1280, height: 720 }, context } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  page.reports = [];
  page.on('console', (m) => {
    try {
      const r = JSON.parse(m.text());
      if (r && typeof r === 'object') page.reports.push(r);
    } catch {
      /* the browser's own lines */
    }
  });
  page.on('pageerror', (e) => page.reports.push({ error: String(e) }));
  page.context_ = ctx;
  return page;
}

export async function until(what, test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const exited = (page, ms) => until('the run to end', () => page.reports.find((r) => 'exit' in r), ms);
export const firstFrame = (page, ms) => until('the first frame', () => page.reports.find((r) => 'first_frame_ms' in r), ms);
export const logs = (page) => page.reports.filter((r) => r.log).map((r) => r.log);
