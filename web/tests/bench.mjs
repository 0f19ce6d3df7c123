// The browser build's figures (benchmarks, not tests): what the site weighs compressed, the time
// from navigation to the main menu's first frame, the engine's time per frame on the benchmark
// flight without drawing (beside the desktop build's on the same flight, given its program), and
// frames a second drawn at 1280x720.
//   node bench.mjs SITE_FOLDER [--native PATH_TO_SKYHAUL] [--runs N] [--only size,first,flight,draw]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, stop, launch, open, until, firstFrame } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : fallback;
};
const native = option('--native', null);
const runs = Number(option('--runs', '3'));
const only = option('--only', 'size,first,flight,draw').split(',');
const site = path.resolve(argv[0] || path.join(here, '../../build-web/site'));
const sorted = (a) => a.slice().sort((x, y) => x - y);
const median = (a) => sorted(a)[Math.floor(a.length / 2)];
const spread = (a, digits = 4) => `min ${Math.min(...a).toFixed(digits)} / median ${median(a).toFixed(digits)} / max ${Math.max(...a).toFixed(digits)}`;

if (only.includes('size')) {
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
}

// Cross-origin isolated, so that the page's clock times a frame to 5 µs.
const server = await serve(site, path.join(here, 'fixtures'), { isolated: true });
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();

if (only.includes('first')) {
  const first = [];
  for (let i = 0; i < 5; i++) {
    const page = await open(browser);
    await page.goto(base + '?nosw');
    first.push((await firstFrame(page, 60000)).first_frame_ms);
    await page.context_.close();
  }
  console.log(`navigation to the main menu's first frame (1280x720): ${spread(first, 0)} ms of ${first.join(', ')}`);
}

// The benchmark flight (site/bench-flight.txt: 40 s of game time in frames of 1/60 s) in the page.
async function pageBench(bench) {
  const page = await open(browser, { viewport: { width: 1280, height: 720 } });
  await page.goto(base + '?nosw&bench=' + bench);
  const r = await until(bench, () => page.reports.find((x) => x.bench), 10 * 60000);
  await page.context_.close();
  return r.bench;
}

if (only.includes('flight')) {
  const web = [];
  for (let i = 0; i < runs; i++) web.push(await pageBench('flight'));
  console.log(`browser  flight, ${web[0].frames} frames (clock step ${web[0].timer_us} µs), ms per frame:`);
  console.log(`  mean   ${spread(web.map((b) => b.frame_ms))}`);
  console.log(`  median ${spread(web.map((b) => b.median_ms))}`);
  console.log(`  slowest ${spread(web.map((b) => b.slowest_ms), 1)}`);
  if (native) {
    // The desktop program on the same script, headless (no drawing), timing its frames the same way.
    const mine = [];
    for (let i = 0; i < runs; i++) {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'skyhaul-bench-'));
      const run = spawnSync(native, ['--headless', '--data-dir', data, '--script', path.join(site, 'bench-flight.txt'), '--seconds', '40',
                                     '--xpr-catalogue', path.join(site, 'ad', '1.json')],
                            { env: { ...process.env, SKYHAUL_FRAME_TIMES: '1' }, encoding: 'utf8' });
      fs.rmSync(data, { recursive: true, force: true });
      const m = /frame times: (\d+) frames, mean ([\d.]+) ms, median ([\d.]+) ms, slowest ([\d.]+) ms/.exec(run.stderr || '');
      if (run.status !== 0 || !m) throw new Error(`the native run ended with ${run.status}: ${(run.stderr || String(run.error)).slice(-400)}`);
      mine.push({ frames: +m[1], frame_ms: +m[2], median_ms: +m[3], slowest_ms: +m[4] });
    }
    console.log(`native   flight, ${mine[0].frames} frames, ms per frame:`);
    console.log(`  mean   ${spread(mine.map((b) => b.frame_ms))}`);
    console.log(`  median ${spread(mine.map((b) => b.median_ms))}`);
    console.log(`  slowest ${spread(mine.map((b) => b.slowest_ms), 1)}`);
    const ratio = (k) => (median(web.map((b) => b[k])) / median(mine.map((b) => b[k]))).toFixed(2);
    console.log(`browser / native (medians of the runs): mean ${ratio('frame_ms')}x, median frame ${ratio('median_ms')}x`);
  }
}

if (only.includes('draw')) {
  const b = await pageBench('draw');
  console.log(`browser  draw 1280x720: ${b.frames} frames, ${b.frame_ms} ms in each frame's work, ${b.fps} frames a second`);
}
await browser.close();
await stop(server);
