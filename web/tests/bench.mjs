// The browser build's figures (benchmarks, not tests): what the site weighs compressed, the time
// from navigation to the main menu's first frame, the engine's time per frame on the benchmark
// flight without drawing, and frames a second drawn at 1280x720.
//   node bench.mjs SITE_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, stop, launch, open, until, firstFrame } from './browser.mjs';

const site = path.resolve(process.argv[2] || '../../build-web/site');
const files = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]));
let raw = 0, gz = 0, br = 0;
for (const f of files(site)) {
  const b = fs.readFileSync(f);
  raw += b.length;
  gz += zlib.gzipSync(b, { level: 9 }).length;
  br += zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log(`site: ${mb(raw)} on disk, ${mb(gz)} gzip -9, ${mb(br)} brotli 11`);

const server = await serve(site, path.resolve('fixtures'));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

const first = [];
for (let i = 0; i < 5; i++) {
  const page = await open(browser);
  await page.goto(base + '?nosw');
  first.push((await firstFrame(page, 60000)).first_frame_ms);
  await page.context_.close();
}
console.log(`navigation to the main menu's first frame (1280x720): median ${median(first)} ms of ${first.join(', ')}`);

for (const [bench, viewport] of [['flight', { width: 1280, height: 720 }], ['draw', { width: 1280, height: 720 }]]) {
  const page = await open(browser, { viewport });
  await page.goto(base + '?nosw&bench=' + bench);
  const r = await until(bench, () => page.reports.find((x) => x.bench), 10 * 60000);
  console.log(`bench=${bench}: ${r.bench.frames} frames, ${r.bench.frame_ms} ms in each frame's work, ${r.bench.fps} frames a second`);
  await page.context_.close();
}
await browser.close();
await stop(server);
