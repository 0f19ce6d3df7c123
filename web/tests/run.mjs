// The browser build's tests, against the site served on 127.0.0.1 in Debian's headless chromium.
//   node run.mjs SITE_FOLDER [CASE...]
// Each case runs in a fresh browser profile; one line per case, and a failing case fails the run
// (its page's reports are printed). Screenshots go to $SHOTS when it is set.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, stop, launch, open, until, exited, firstFrame, logs } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const only = process.argv.slice(3);
const shots = process.env.SHOTS || '';
const minute = 60000;

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// Pointer targets and reports from the running game (web/src/page_probe.cpp). Window pixels are
// device pixels; the page's events take CSS pixels.
async function aim(page, objectPath) {
  return page.evaluate((p) => {
    const a = JSON.parse(Module.ccall('skyhaul_aim', 'string', ['string'], [p]));
    if (a.problem) return a;
    return { x: a.x / devicePixelRatio, y: a.y / devicePixelRatio };
  }, objectPath);
}
async function report(page, objectPath = '', component = '', fields = '') {
  return page.evaluate((p, c, f) => JSON.parse(Module.ccall('skyhaul_report', 'string', ['string', 'string', 'string'], [p, c, f])),
    objectPath, component, fields);
}
const showing = (r, tail) => (r.showing || []).find((e) => e.path.endsWith(tail));
async function aimWhenShown(page, objectPath, ms = minute) {
  return until(objectPath + ' to be reachable', async () => {
    const a = await aim(page, objectPath);
    return a.problem ? null : a;
  }, ms);
}
async function click(page, objectPath) {
  const a = await aimWhenShown(page, objectPath);
  await page.mouse.click(a.x, a.y);
}

// Colour statistics of a screenshot, worked out in the page (no image library here).
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let orange = 0, green = 0, sum = 0, sum2 = 0;
    const n = d.length / 4;
    for (let i = 0; i < d.length; i += 4) {
      const [r, gr, b] = [d[i], d[i + 1], d[i + 2]];
      if (r > 200 && gr > 90 && gr < 190 && b < 90) orange++;
      if (gr > 150 && r < 130 && b < 130) green++;
      const l = (r + gr + b) / 3;
      sum += l;
      sum2 += l * l;
    }
    return { orange: orange / n, green: green / n, spread: Math.sqrt(sum2 / n - (sum / n) ** 2) };
  }, png.toString('base64'));
}
async function shot(page, name) {
  const png = await page.screenshot(shots ? { path: path.join(shots, name + '.png') } : {});
  return Buffer.from(png);
}

const cases = {
  // The main menu draws once the consent screen is answered: not blank, in the menu's colours
  // (the orange helicopter button).
  async menu({ browser, base }) {
    const page = await open(browser);
    await page.goto(base + '?nosw');
    await firstFrame(page, minute);
    await click(page, 'AdsPersonlize/Continue');
    await until('the main menu', async () => !showing(await report(page), '/AdsPersonlize') && showing(await report(page), '/MainMenuPanel'), minute);
    await new Promise((r) => setTimeout(r, 500));
    const c = await colours(page, await shot(page, 'web_menu'));
    check(c.spread > 20, 'the screen is blank (brightness spread ' + c.spread.toFixed(1) + ')');
    check(c.orange > 0.01, "the menu's orange button is not on the screen (" + (c.orange * 100).toFixed(2) + '% orange)');
  },

  // The autopilot wins mission 1 and says so on the console, as the desktop's --autoplay 1.
  // The two whole-mission flights run without drawing (as the desktop's do): the software
  // renderer would make each take minutes; the other cases draw.
  async autoplay({ browser, base }) {
    const page = await open(browser, { viewport: { width: 480, height: 270 } });
    await page.goto(base + '?nosw&headless=1&autoplay=1');
    const end = await exited(page, 8 * minute);
    const lines = page.reports.filter((r) => r.line).map((r) => r.line);
    check(end.exit === 0, 'the autopilot run ended with ' + end.exit + ': ' + lines.join(' | '));
    check(lines.some((l) => /^mission\s+1\s.*\bsuccess\b/.test(l)), 'no line says mission 1 was won: ' + lines.join(' | '));
  },

  // A script buys nothing and wins mission 1; after a reload the cash is still 700.
  async reload({ browser, base }) {
    const page = await open(browser, { viewport: { width: 480, height: 270 } });
    await page.goto(base + '?nosw&headless=1&state=1&script=fixtures/win_mission1.txt');
    const end = await exited(page, 8 * minute);
    check(end.exit === 0, 'the scripted run ended with ' + end.exit);
    const won = page.reports.find((r) => r.state).state;
    check(won.store.Cash === 700, 'cash after the mission is ' + won.store.Cash);
    await until('the store to be saved', () => page.evaluate(() => skyhaul.saved > 0 && !skyhaul.saving), minute);
    page.reports.length = 0;
    await page.goto(base + '?nosw&state=1&frames=10');
    const again = await exited(page, minute);
    check(again.exit === 0, 'the reloaded run ended with ' + again.exit);
    const after = page.reports.find((r) => r.state).state;
    check(after.store.Cash === 700, 'cash after the reload is ' + after.store.Cash);
  },

  // On a phone held sideways (touch, 844x390 at 3 device pixels a CSS pixel): one finger drags
  // the joystick while another holds UP, and the helicopter climbs.
  async touch({ browser, base }) {
    const page = await open(browser, { viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } });
    await page.goto(base + '?nosw');
    await firstFrame(page, minute);
    const tap = async (p) => {
      const a = await aimWhenShown(page, p);
      await page.touchscreen.tap(a.x, a.y);
    };
    await tap('AdsPersonlize/Continue');
    await tap('MainMenuPanel/GoToGarage');
    await tap('VehicleSelectionPanel/Play');
    const stick = await aimWhenShown(page, '/Canvas/GamePlay/STC');
    const up = await aimWhenShown(page, 'SpeedUpClick');
    await new Promise((r) => setTimeout(r, 1500));  // the helicopter settles on the ground
    const altitude = async () => (await report(page, '/GameController', 'canvas_handler', 'Altitude')).watched[0].fields.canvas_handler.Altitude;
    const before = await altitude();
    const cdp = await page.createCDPSession();
    // Sideways: straight ahead is mission 1's marker, whose briefing would take the controls.
    const fingers = (dx) => [
      { x: stick.x + dx, y: stick.y, id: 1, radiusX: 8, radiusY: 8, force: 1 },
      { x: up.x, y: up.y, id: 2, radiusX: 8, radiusY: 8, force: 1 },
    ];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0).slice(0, 1) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0) });
    for (let dx = 4; dx <= 40; dx += 4) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(dx) });
      await new Promise((r) => setTimeout(r, 30));
    }
    await new Promise((r) => setTimeout(r, 3000));
    const png = await shot(page, 'web_touch_phone');
    const during = await altitude();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    check(during > before + 3, `no climb: altitude ${before} before, ${during} after 3 s on UP with the stick held`);
    check(png.length > 0, 'no screenshot');
  },

  // A phone held upright shows the "turn your phone" card over the game; turned, the game.
  async portrait({ browser, base }) {
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const page = await open(browser, { viewport: phone });
    await page.goto(base + '?nosw');
    await firstFrame(page, minute);
    const card = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    check(await card(), 'no "turn your phone" card on a phone held upright');
    await shot(page, 'web_turn_your_phone');
    await page.setViewport({ ...phone, width: 844, height: 390, isLandscape: true });
    await until('the card to go', async () => !(await card()), 10000);
    const size = () => page.evaluate(() => [canvas.width, canvas.height]);
    await until('the canvas at the device pixel ratio after the turn', async () => (await size()).join() === [844 * 3, 390 * 3].join(), 10000)
      .catch(async (e) => check(false, e.message + ': ' + (await size())));
  },

  // Once the service worker has the site, the page loads and plays with the server gone. The page
  // is an app a phone can install: its manifest (full screen, landscape) has icons up to 512 px
  // that load.
  async offline({ browser, base, server }) {
    const page = await open(browser);
    await page.goto(base);
    await firstFrame(page, minute);
    const app = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(link.href)).json();
      const icons = [];
      for (const icon of manifest.icons || []) {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        icons.push(await img.decode().then(() => ({ sizes: icon.sizes, width: img.naturalWidth }), () => ({ sizes: icon.sizes, width: 0 })));
      }
      return { display: manifest.display, orientation: manifest.orientation, icons };
    });
    check(app.display === 'fullscreen' && app.orientation === 'landscape', 'the manifest: ' + JSON.stringify(app));
    check(app.icons.length > 0 && app.icons.every((i) => i.sizes === `${i.width}x${i.width}`), 'the icons do not load at their sizes: ' + JSON.stringify(app.icons));
    check(app.icons.some((i) => i.width >= 512), 'no icon of 512 px, which an installed app needs: ' + JSON.stringify(app.icons));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until('the service worker to control the page', () => page.evaluate(() => !!navigator.serviceWorker.controller) || page.reload().then(() => false), minute);
    await stop(server);
    page.reports.length = 0;
    await page.goto(base + '?frames=120&state=1');
    const end = await exited(page, 2 * minute);
    check(end.exit === 0, 'the offline run ended with ' + end.exit);
    check(page.reports.find((r) => r.state).state.frame >= 119, 'the offline run did not play its frames');
    await shot(page, 'web_offline');
  },

  // A game controller through the browser's gamepad API (faked in the page: plugged in after the
  // menu is up, as a player does): SDL announces it, and its A button presses the menu's GARAGE.
  async gamepad({ browser, base }) {
    const page = await open(browser);
    await page.evaluateOnNewDocument(() => {
      const pad = { id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      let plugged = false;
      Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => (plugged ? [pad, null, null, null] : [null, null, null, null]) });
      window.testPad = {
        plug() {
          plugged = true;
          const e = new Event('gamepadconnected');
          e.gamepad = pad;
          window.dispatchEvent(e);
        },
        button(i, down) {
          pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
          pad.timestamp += 1;
        },
      };
    });
    await page.goto(base + '?nosw');
    await firstFrame(page, minute);
    await click(page, 'AdsPersonlize/Continue');
    await until('the main menu', async () => showing(await report(page), '/MainMenuPanel'), minute);
    check(!(await report(page)).gamepad.connected, 'a controller is connected before one is plugged in');
    await page.evaluate(() => testPad.plug());
    const pad = await until('the controller to connect', async () => {
      const r = await report(page);
      return r.gamepad.connected ? r.gamepad : null;
    }, 10000);
    check(logs(page).some((l) => /game controller connected/.test(l)), 'the log does not say a controller was connected');
    await page.evaluate(() => testPad.button(0, true));  // A on a standard pad
    await new Promise((r) => setTimeout(r, 300));
    await page.evaluate(() => testPad.button(0, false));
    const after = await until('A to press GARAGE', async () => {
      const r = await report(page);
      return showing(r, '/VehicleSelectionPanel') ? r : null;
    }, 10000).catch(async (e) => check(false, e.message + ': ' + JSON.stringify((await report(page)).gamepad)));
    check(after.gamepad.in_use, 'the game does not take the controller as in use after its A button');
    check(pad.name.length > 0, 'the controller has no name');
  },

  // Sound waits for the player's first input, as browsers make it (a browser with its default
  // autoplay policy here): the game's audio contexts stay suspended until a click, a key or a
  // touch, and run after it.
  async audio({ base }) {
    const strict = await launch({ autoplay: false });
    const firstInputs = {
      click: async (page) => click(page, 'AdsPersonlize/Continue'),
      key: async (page) => page.keyboard.press('KeyW'),
      touch: async (page) => {
        const a = await aimWhenShown(page, 'AdsPersonlize/Continue');
        await page.touchscreen.tap(a.x, a.y);
      },
    };
    try {
      for (const [name, input] of Object.entries(firstInputs)) {
        const page = await open(strict, { viewport: { width: 960, height: 540, hasTouch: name === 'touch' } });
        await page.goto(base + '?nosw');
        await firstFrame(page, minute);
        const states = () => page.evaluate(() => (typeof AL === 'undefined' || !AL.contexts ? [] : Object.values(AL.contexts))
          .filter((c) => c && c.audioCtx).map((c) => c.audioCtx.state));
        const before = await until('an audio context', async () => ((await states()).length ? states() : null), minute);
        check(before.every((s) => s !== 'running'), name + ': sound runs before any input: ' + before.join());
        await aimWhenShown(page, 'AdsPersonlize/Continue');  // the game is taking input
        await input(page);
        await until(`the sound to start after the first ${name}`, async () => (await states()).every((s) => s === 'running'), 10000)
          .catch(async (e) => check(false, e.message + ': ' + (await states()).join()));
        await page.context_.close();
      }
    } finally {
      await strict.close();
    }
  },

  // QUIT in the browser: a tab cannot close itself, so the page says thanks in the language the
  // game was played in (German here, from the browser's own language), that the progress is
  // kept, and offers to play again, which starts the game anew.
  async quit({ browser, base }) {
    const page = await open(browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { configurable: true, get: () => ['de-DE', 'de'] });
      Object.defineProperty(navigator, 'language', { configurable: true, get: () => 'de-DE' });
    });
    await page.goto(base + '?nosw');
    await firstFrame(page, minute);
    const card = () => page.evaluate(() => {
      const e = document.getElementById('ended');
      return { shown: getComputedStyle(e).display !== 'none', title: e.querySelector('h1').textContent,
               note: e.querySelector('p').textContent, button: e.querySelector('button').textContent };
    });
    check(!(await card()).shown, 'the closing card shows while the game runs');
    await click(page, 'AdsPersonlize/Continue');
    await click(page, 'MainMenuPanel/Quit');
    await click(page, 'Quit_Panel/Quit_Yes');
    const end = await exited(page, minute);
    check(end.exit === 0, 'the run ended with ' + end.exit);
    const shown = await until('the closing card', async () => {
      const c = await card();
      return c.shown && c.note ? c : null;
    }, 10000);
    check(shown.title === 'Danke, dass du Skyhaul gespielt hast!', 'the card does not thank in German: ' + shown.title);
    check(shown.note === 'Dein Fortschritt bleibt in diesem Browser gespeichert.', 'the card does not say the progress is kept: ' + shown.note);
    check(shown.button === 'Noch einmal spielen', 'the button reads ' + shown.button);
    await shot(page, 'web_thanks');
    page.reports.length = 0;
    const button = await page.$('#ended button');
    await Promise.all([page.waitForNavigation(), button.click()]);
    await firstFrame(page, minute);
    check(!(await card()).shown, 'the card is still there after playing again');
  },

  // A catalogue that is not JSON, and one whose banner is missing (404): each is logged and
  // dropped, and the game goes on.
  async catalogue({ browser, base }) {
    for (const [fixture, expected] of [['broken_catalogue.json', /broken_catalogue\.json/], ['catalogue_404_banner.json', /XPR: the banner .*no_such_banner_\d+\.png.*HTTP error 404/]]) {
      const page = await open(browser, { viewport: { width: 640, height: 360 } });
      await page.goto(base + `?nosw&state=1&seconds=4&xpr=fixtures/${fixture}`);
      const end = await exited(page, 2 * minute);
      check(end.exit === 0, fixture + ': the run ended with ' + end.exit);
      const said = logs(page).filter((l) => expected.test(l));
      check(said.length > 0, fixture + ': nothing in the log names it: ' + logs(page).filter((l) => /error|warning|404/.test(l)).join(' | '));
      await page.context_.close();
    }
  },
};

const server0 = await serve(site, path.join(here, 'fixtures'));
const browser = await launch();
let failed = 0;
let server = server0;
for (const [name, run] of Object.entries(cases)) {
  if (only.length && !only.includes(name)) continue;
  if (!server.listening) server = await serve(site, path.join(here, 'fixtures'));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const start = Date.now();
  const pagesBefore = new Set(await browser.pages());
  try {
    await run({ browser, base, server });
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
    for (const p of await browser.pages())
      if (!pagesBefore.has(p) && p.reports) for (const r of p.reports.slice(-40)) console.log('     ' + JSON.stringify(r).slice(0, 400));
  }
  for (const ctx of browser.browserContexts()) if (ctx !== browser.defaultBrowserContext()) await ctx.close().catch(() => {});
}
await browser.close();
if (server.listening) await stop(server);
process.exit(failed ? 1 : 0);
