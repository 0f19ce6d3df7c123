// The page around the game: the command line from the address's parameters, the persistent
// store folder (IndexedDB), lines and reports to the console as JSON, sound unlocked on the first
// input, full screen, and the service worker. Loaded before skyhaul.js.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const page = (window.skyhaul = { lines: [], exit: null, state: null, saving: false, saved: 0, firstFrameMs: null });
  const report = (entry) => console.log(JSON.stringify(entry));
  const args = ['--data-dir', '/data'];
  // The desktop's test options, by the same names.
  if (params.has('headless')) args.push('--headless');  // no drawing: the whole-game test flights
  if (params.has('autoplay')) args.push('--autoplay', params.get('autoplay'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('ads')) args.push('--ads', params.get('ads'));
  if (params.has('frames')) args.push('--frames', params.get('frames'));
  if (params.has('seconds')) args.push('--seconds', params.get('seconds'));
  if (params.has('state')) args.push('--state', '/tmp/state.json');
  // The cross-promotion catalogue and its banners come from the page's own site.
  const sameSite = (address) => {
    try {
      const url = new URL(address, location.href);
      return url.origin === location.origin ? url.href : null;
    } catch (e) {
      return null;
    }
  };
  const catalogue = params.has('xpr') ? params.get('xpr') : 'ad/1.json';
  const catalogueUrl = sameSite(catalogue) || catalogue;
  args.push('--xpr-catalogue', catalogueUrl);
  // Benchmarks: the same free flight, 40 s of game time in frames of 1/60 s as fast as they run:
  // the engine alone (flight: headless, no GL driver) or drawn at the window's size (draw).
  const bench = params.get('bench');
  const benchSeconds = 40;
  if (bench === 'flight') args.push('--headless');
  if (bench) args.push('--seconds', String(benchSeconds));
  // A script is read from this site only.
  const script = bench ? sameSite('bench-flight.txt') : params.has('script') ? sameSite(params.get('script')) : null;
  if (params.has('script') && !script) report({ error: 'the script must come from this site: ' + params.get('script') });
  if (script) args.push('--script', '/tmp/script.txt');

  const persist = () => {
    if (typeof FS === 'undefined' || !page.mounted) return;
    if (page.saving) {
      page.again = true;
      return;
    }
    page.saving = true;
    FS.syncfs(false, (err) => {
      page.saving = false;
      if (err) report({ error: 'the store could not be saved: ' + err });
      else page.saved++;
      page.saveFailed = !!err;
      if (page.again) {
        page.again = false;
        persist();
      } else if (page.ended) {
        page.ended.saved(!err);
      }
    });
  };

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: (text) => {
      page.lines.push(text);
      report({ line: text });
    },
    printErr: (text) => report({ log: text }),
    preRun: [
      () => {
        // The desktop's SKYHAUL_DEBUG_LOG: the debug lines to the console too.
        if (params.has('debug_log')) ENV.SKYHAUL_DEBUG_LOG = params.get('debug_log');
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        Module.addRunDependency('store');
        FS.syncfs(true, (err) => {
          if (err) report({ error: 'the stored progress could not be read: ' + err });
          page.mounted = true;
          Module.removeRunDependency('store');
        });
        if (script) {
          Module.addRunDependency('script');
          fetch(script)
            .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status))))
            .then((text) => FS.writeFile('/tmp/script.txt', text))
            .catch((e) => report({ error: 'the script ' + script + ' cannot be read: ' + e.message }))
            .finally(() => Module.removeRunDependency('script'));
        }
      },
    ],
    postRun: [
      () => {
        page.loopStartMs = performance.now();  // the scene is loaded; the frames start
        const loading = document.getElementById('loading');
        if (loading) loading.remove();
        // The game's frame callback was queued first: this runs just after its first frame.
        requestAnimationFrame(() => {
          page.firstFrameMs = performance.now();
          report({ first_frame_ms: Math.round(page.firstFrameMs) });
        });
      },
    ],
    skyhaulPersist: persist,
    skyhaulExited: (code, times, playerQuit, language) => {
      page.exit = code;
      if (bench) {
        const ms = performance.now() - page.loopStartMs;
        const round = (x) => +x.toFixed(4);
        report({ bench: { name: bench, frames: times.frames, frame_ms: round(times.meanMs), median_ms: round(times.medianMs),
                          slowest_ms: round(times.slowestMs), fps: +((times.frames * 1000) / ms).toFixed(1),
                          timer_us: crossOriginIsolated ? 5 : 100 } });
      }
      if (playerQuit) showEnded(language, code);
      if (params.has('state')) {
        try {
          page.state = JSON.parse(FS.readFile('/tmp/state.json', { encoding: 'utf8' }));
          report({ state: page.state });
        } catch (e) {
          report({ error: 'no state report: ' + e.message });
        }
      }
      report({ exit: code });
    },
  };
  // After the player quits: a page cannot close its own tab, so a card thanks them and offers to
  // play again, in the language they played in, saying whether their progress is kept.
  const farewells = {
    en: ['Thanks for playing Skyhaul!', 'Your progress is kept in this browser.', 'Your progress could not be saved in this browser.', 'Play again'],
    de: ['Danke, dass du Skyhaul gespielt hast!', 'Dein Fortschritt bleibt in diesem Browser gespeichert.',
         'Dein Fortschritt konnte in diesem Browser nicht gespeichert werden.', 'Noch einmal spielen'],
    es: ['¡Gracias por jugar a Skyhaul!', 'Tu progreso queda guardado en este navegador.', 'No se pudo guardar tu progreso en este navegador.', 'Jugar otra vez'],
    fr: ['Merci d’avoir joué à Skyhaul !', 'Ta progression reste enregistrée dans ce navigateur.',
         'Ta progression n’a pas pu être enregistrée dans ce navigateur.', 'Rejouer'],
    pt_BR: ['Obrigado por jogar Skyhaul!', 'Seu progresso fica salvo neste navegador.', 'Não foi possível salvar seu progresso neste navegador.', 'Jogar de novo'],
  };
  const showEnded = (language, code) => {
    const [title, kept, lost, again] = farewells[language] || farewells.en;
    const card = document.getElementById('ended');
    card.lang = (language || 'en').replace('_', '-');
    card.querySelector('h1').textContent = title;
    const note = card.querySelector('p');
    const button = card.querySelector('button');
    button.textContent = again;
    button.addEventListener('click', () => location.reload());
    document.getElementById('fullscreen').style.display = 'none';
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
    card.style.display = 'flex';
    button.focus();
    // The game's own last try at saving failed (code 1), or the page's last save: said when known.
    page.ended = { saved: (ok) => (note.textContent = ok && code === 0 ? kept : lost) };
    if (code !== 0) page.ended.saved(false);
    else if (!page.saving) page.ended.saved(!page.saveFailed);
  };

  // A tab that is hidden may be closed without another word: its progress is saved now.
  document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && persist());
  window.addEventListener('pagehide', persist);

  // Browsers keep sound off until the player touches, clicks or presses a key.
  const unlock = () => {
    const al = typeof AL !== 'undefined' ? AL : null;
    let pending = false;
    if (al && al.contexts)
      for (const c of Object.values(al.contexts))
        if (c && c.audioCtx && c.audioCtx.state !== 'running') {
          c.audioCtx.resume();
          pending = true;
        }
    if (al && al.currentCtx && !pending) ['pointerdown', 'touchstart', 'keydown'].forEach((t) => removeEventListener(t, unlock, true));
  };
  ['pointerdown', 'touchstart', 'keydown'].forEach((t) => addEventListener(t, unlock, true));

  // Full screen from a button, turned to landscape where the browser allows it.
  const button = document.getElementById('fullscreen');
  button.addEventListener('click', () => {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
    document.getElementById('canvas').focus();
  });
  document.addEventListener('fullscreenchange', () => (button.style.display = document.fullscreenElement ? 'none' : ''));

  // Installable and playable offline after the first visit.
  if ('serviceWorker' in navigator && !params.has('nosw'))
    addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch((e) => report({ error: 'no service worker: ' + e.message })));
})();
