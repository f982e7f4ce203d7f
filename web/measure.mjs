// SPDX-License-Identifier: Zlib
// Figures of the browser version in headless Chromium at a phone's metrics (390 x 844 at
// 3 device pixels each, or PELLWIG_PHONE's), over the DevTools protocol (tests/cdp.mjs):
//
//   node web/measure.mjs first URL [LATENCY_MS,KBITS]
//       the time from navigation to the game's first frame, five loads, over an emulated
//       network when one is given
//   node web/measure.mjs phone URL [LATENCY_MS,KBITS]
//       a phone on a slow network (150 ms, 1600 kbit/s unless given): from navigation, the
//       loading view's first paint, the game's first frame, each part of the files in, and
//       Play taken (Enter pressed from the menu's first frame on until the intro comes);
//       the bytes that crossed the network before Play; three first visits, then a second
//       visit after a whole first one
//   node web/measure.mjs level1 URL
//       the page of pellwig-road in real time: main-thread time per frame over 20 s of
//       level 1
//   node web/measure.mjs road URL
//       the page of pellwig-road with its frames run by this driver: the whole story road by
//       touch, and the heap's peak over it (the WebAssembly memory only grows); exits 1
//       when the road does not come back to the menu from the credits
import { launch } from '../tests/cdp.mjs';

const [mode, url, net] = process.argv.slice(2);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const browser = await launch({ args: ['--autoplay-policy=no-user-gesture-required'] });
const done = async code => {
  await browser.close();
  process.exit(code);
};
const send = (method, params) => browser.send(method, params);
const js = async e => (await send('Runtime.evaluate', { expression: e, returnByValue: true })).result.value;
await send('Page.enable');
await send('Performance.enable');
// PELLWIG_PHONE="430x932@3" measures another phone (390 x 844 at 3 draws "@2x", 430 x 932 at 3 "@3x").
const [, pw, ph, pd] = /^(\d+)x(\d+)@([\d.]+)$/.exec(process.env.PELLWIG_PHONE || '390x844@3') || [0, 390, 844, 3];
await send('Emulation.setDeviceMetricsOverride', { width: Number(pw), height: Number(ph), deviceScaleFactor: Number(pd), mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await send('Network.enable');
await send('Network.setCacheDisabled', { cacheDisabled: true });
// The page's own requests, past its service worker, whose fetches the emulated network
// below would not slow.
await send('Network.setBypassServiceWorker', { bypass: true });
const network = net || (mode === 'phone' ? '150,1600' : '');
if (network) {
  const [latency, kbits] = network.split(',').map(Number);
  await send('Network.emulateNetworkConditions', { offline: false, latency, downloadThroughput: kbits * 125, uploadThroughput: kbits * 125 });
}
const state = () => js('JSON.stringify({p: window.pellwig || null, page: window.pellwigPage || null})').then(JSON.parse);

if (mode === 'first') {
  const times = [];
  for (let i = 0; i < 5; i++) {
    await send('Page.navigate', { url: 'about:blank' });
    // Each load a first visit: no copy kept by the one before.
    await send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'cache_storage,service_workers' });
    await sleep(300);
    await send('Page.navigate', { url });
    let s;
    for (let t = 0; t < 1200; t++) { s = await state(); if (s.page?.firstFrameMs) break; await sleep(50); }
    for (let t = 0; t < 1200 && s.page?.waiting; t++) { await sleep(50); s = await state(); }
    times.push([s.page.firstFrameMs, s.page.restMs]);
  }
  const median = k => times.map(t => t[k]).sort((a, b) => a - b)[2];
  console.log(`first frame ${Math.round(median(0))} ms, every file in ${Math.round(median(1))} ms after navigation ` +
    `(median of 5; all: ${times.map(t => Math.round(t[0])).join(', ')} ms)${net ? ` over ${net.replace(',', ' ms, ')} kbit/s` : ''}`);
  await done(0);
}

if (mode === 'phone') {
  // What crossed the network, as Chromium counts it (headers and bodies as sent).
  let bytes = 0, playAt = Infinity;
  const encodings = new Set();
  browser.on('Network.loadingFinished', p => { if (performance.now() < playAt) bytes += p.encodedDataLength; });
  browser.on('Network.responseReceived', p => {
    const e = p.response.headers['Content-Encoding'] || p.response.headers['content-encoding'];
    if (e) encodings.add(e);
  });
  const enter = async () => {
    await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  };
  const load = async cold => {
    bytes = 0;
    playAt = Infinity;
    await send('Page.navigate', { url: 'about:blank' });
    // A first visit keeps no copy of the one before.
    if (cold) await send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'cache_storage,service_workers' });
    await sleep(300);
    const started = performance.now();
    await send('Page.navigate', { url });
    let s;
    // When each scene came in, as the page tells it, else as seen here (within 0.1 s).
    const seen = {};
    for (let t = 0; t < 2400; t++) {
      s = await state();
      for (const name of s.p?.scenes || []) if (!(name in seen)) seen[name] = await js('performance.now()');
      if (s.p?.scene === 'mainMenue') await enter();
      if (s.p?.scenes?.includes('intro')) break;
      await sleep(100);
    }
    playAt = performance.now();
    const paint = await js(`JSON.stringify(performance.getEntriesByType('paint').map(e => [e.name, e.startTime]))`);
    const at = name => (s.p.shownMs ? s.p.shownMs[s.p.scenes.indexOf(name)] : seen[name]);
    const r = { paint: Object.fromEntries(JSON.parse(paint)), first: s.page.firstFrameMs, menu: at('mainMenue'),
                play: at('intro'), bytes, wall: playAt - started };
    for (let t = 0; t < 2400 && s.page.waiting; t++) { await sleep(100); s = await state(); }
    // A page of one part after the first has only the time every file was in.
    r.parts = s.page.partsMs ? s.page.partsMs.slice() : [s.page.restMs];
    r.heap = s.p.heap;
    r.errors = s.page.errors;
    return r;
  };
  const ms = x => (x === undefined ? '-' : `${(x / 1000).toFixed(2)} s`);
  const line = r => `loading view painted ${ms(r.paint['first-contentful-paint'])}, first frame ${ms(r.first)}, ` +
    `menu ${ms(r.menu)}, Play taken ${ms(r.play)}; parts in at ${r.parts.map(ms).join(', ')}; ` +
    `${(r.bytes / 1e6).toFixed(2)} MB over the network before Play` + (r.errors.length ? `; the page said: ${r.errors.join(' | ')}` : '');
  const runs = [];
  for (let i = 0; i < 3; i++) {
    runs.push(await load(true));
    console.log(`cold load ${i + 1}: ${line(runs[i])}`);
  }
  const median = k => runs.map(k).sort((a, b) => a - b)[1];
  console.log(`cold, median of 3 over ${network.replace(',', ' ms, ')} kbit/s: first frame ${ms(median(r => r.first))}, ` +
    `Play taken ${ms(median(r => r.play))}, every file ${ms(median(r => r.parts[r.parts.length - 1]))}; ` +
    `served as ${[...encodings].join(', ') || 'sent plain'}`);
  // A second visit after a whole first one: the page's copies of its files, and the
  // browser's cache.
  await send('Network.setCacheDisabled', { cacheDisabled: false });
  await load(true);
  const again = await load(false);
  console.log(`revisit after a whole first visit: ${line(again)}`);
  await done(runs.some(r => r.errors.length) ? 1 : 0);
}

if (mode === 'level1') {
  // The road's page in real time, its robot touching the game itself: level 1's frames as
  // the browser runs them.
  await send('Page.navigate', { url });
  for (let t = 0; t < 3000 && (await state()).p?.scene !== 'game scene1'; t++) await sleep(200);
  await sleep(5000);
  const metrics = async () => Object.fromEntries((await send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
  const m0 = await metrics(), f0 = (await state()).p.frames;
  await sleep(20000);
  const m1 = await metrics(), s = await state(), f1 = s.p.frames;
  const frames = f1 - f0, wall = m1.Timestamp - m0.Timestamp;
  console.log(`level 1: ${frames} frames in ${wall.toFixed(1)} s (${(frames / wall).toFixed(1)} fps); main thread ` +
    `${(1000 * (m1.TaskDuration - m0.TaskDuration) / frames).toFixed(2)} ms a frame, of it script ` +
    `${(1000 * (m1.ScriptDuration - m0.ScriptDuration) / frames).toFixed(2)} ms` +
    (s.p.scene === 'game scene1' ? '' : ` (ended in ${s.p.scene})`));
  await done(0);
}

if (mode === 'road') {
  // The whole story road, its frames run one by one by this driver ("?step"): the robot
  // in the page says what it would touch, and the touch is made here through the
  // browser's touch events, so the road plays the same at any speed the browser draws.
  await send('Page.navigate', { url: url + (url.includes('?') ? '&' : '?') + 'step' });
  const start = Date.now(), limit = start + 90 * 60 * 1000;
  const batch = 300;
  // Back at the menu from the credits ("end").
  const whole = () => s.scenes.includes('end') && s.scene === 'mainMenue';
  let s, shown = 0, touches = 0, where = '', jsPeak = 0, calls = 0;
  // The page's JavaScript heap beside the game's: the asset packages' files live there.
  const jsHeap = async () => {
    const m = (await send('Performance.getMetrics')).metrics.find(x => x.name === 'JSHeapTotalSize');
    jsPeak = Math.max(jsPeak, m ? m.value : 0);
  };
  const panels = [];  // the panels over the levels, in the order they came up
  const report = () => `${((Date.now() - start) / 1000).toFixed(0)} s: frame ${s.frames}, ${s.scene}` +
    `${s.overlay ? ' + ' + s.overlay : ''}, heap ${(s.heap / 1048576).toFixed(1)} MB, ${touches} touches`;
  for (;;) {
    const text = await js(`JSON.stringify((() => {
      const p = window.pellwig || {scenes: []}, page = window.pellwigPage;
      // The first frame calls for the rest of the files; none more runs until they are
      // in, so that the road is the same frame for frame whatever the files' speed.
      const ready = window.Module && Module._pellwig_step && !(p.frames && page.waiting);
      const n = ready ? Module._pellwig_step(${batch}) : 0;
      const t = p.touches || [];
      p.touches = [];
      return {n, touches: t, scene: p.scene, overlay: p.overlay, scenes: p.scenes, frames: p.frames || 0,
              heap: p.heap || 0, scared: p.scared || [], errors: page ? page.errors : []};
    })())`);
    if (typeof text !== 'string') {  // the page is still on its way
      await sleep(100);
      continue;
    }
    s = JSON.parse(text);
    for (const t of s.touches)
      await send('Input.dispatchTouchEvent', { type: t.type, touchPoints: t.type === 'touchEnd' ? [] : [{ x: t.x, y: t.y }] });
    touches += s.touches.length;
    const here = s.overlay ? `${s.scene} + ${s.overlay}` : '';
    if (here && here !== where) panels.push(here);
    where = here;
    if (++calls % 20 === 0 || s.scenes.length > shown) await jsHeap();
    if (s.scenes.length > shown) {
      console.log(report());
      shown = s.scenes.length;
    }
    if (s.errors.length || whole() || Date.now() > limit) break;
    if (!s.n) await sleep(50);  // the page's files are on their way
  }
  const wall = (Date.now() - start) / 1000;
  const ok = whole() && !s.errors.length;
  console.log(`road: ${s.scenes.join(' > ')}`);
  console.log(`panels: ${panels.join(', ')}; the scare's face came up in ${s.scared.join(', ') || 'no level'}`);
  console.log(`${ok ? 'the whole road' : 'NOT the whole road'}: ${s.frames} frames (${(s.frames / 30 / 60).toFixed(1)} min ` +
    `of game time) in ${(wall / 60).toFixed(1)} min, ${touches} touches; heap peak ${(s.heap / 1048576).toFixed(1)} MB ` +
    `(the page's JavaScript heap beside it at most ${(jsPeak / 1048576).toFixed(1)} MB)` +
    (s.errors.length ? `; the page said: ${s.errors.join(' | ')}` : ''));
  await done(ok ? 0 : 1);
}
