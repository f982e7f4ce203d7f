// SPDX-License-Identifier: Zlib
// Plays the browser build by touch in headless Chromium at a phone's metrics, over the
// DevTools protocol (tests/cdp.mjs), and checks what a player would see.
//
//   node tests/web_drive.mjs URL OUT_DIR PLACES.json
//
// PLACES gives, in CSS pixels, the Play button, the pause button and the point held in the
// water, and, in device pixels, the fishing line's column and top (from scenario dumps at
// the phone's size). Screenshots and the log are kept in OUT_DIR. Exits 1 on a failure.
// The whole story road is web/measure.sh's.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './cdp.mjs';

const [url, out, placesFile] = process.argv.slice(2);
const places = JSON.parse(readFileSync(placesFile, 'utf8'));
const here = new URL('.', import.meta.url).pathname;
const phone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const t0 = Date.now();
const log = (...a) => console.log(`[${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const sleep = ms => new Promise(r => setTimeout(r, ms));

// No autoplay switch: sound must wait for the first touch, as on a phone.
let browser;
try {
  browser = await launch({ args: ['--window-size=390,844'] });
} catch (e) {
  log('FAILED: Chromium did not start:', e.message);
  process.exit(1);
}
let failed = false;
const finish = async code => {
  await browser.close();
  process.exit(code);
};
// A failed check ends the run: it is logged, and the run stops at the catch below.
class Failure extends Error {}
const fail = what => {
  log('FAILED:', what);
  failed = true;
  throw new Failure(what);
};

// The parts of the game's files after the menu's are held back until the game has shown the
// scenes of the parts before them, so that a file that a scene opens but a later part brings
// shows as a failure: the intro's until the menu is up, the rest until the intro plays.
const holding = new Set(process.env.PELLWIG_WEB_NET ? [] : ['intro', 'rest']);
const heldBack = [];  // [part, request]
const partOf = url => (/\/(intro|rest)[^/]*$/.exec(url) || [])[1];
// A loaded machine draws a phone-sized screenshot in software slowly: the module waits
// two minutes for each answer.
const send = (method, params) => browser.send(method, params);
browser.on('Fetch.requestPaused', params => {
  const part = partOf(params.request.url);
  if (holding.has(part)) heldBack.push([part, params.requestId]);
  else send('Fetch.continueRequest', { requestId: params.requestId }).catch(() => {});
});
const release = async part => {
  holding.delete(part);
  // A request the page has dropped meanwhile has nothing left to go on with.
  for (const [, requestId] of heldBack.filter(h => h[0] === part))
    await send('Fetch.continueRequest', { requestId }).catch(e => log('held request gone:', e.message));
};
browser.on('Runtime.exceptionThrown', params =>
  log('page exception:', (params.exceptionDetails.exception?.description || params.exceptionDetails.text).slice(0, 600)));
const js = async e => (await send('Runtime.evaluate', { expression: e, returnByValue: true })).result.value;
const game = () => js('JSON.stringify({p: window.pellwig || null, page: window.pellwigPage || null})').then(JSON.parse);
const scene = async () => (await game()).p?.scene;
let shots = 0;
const shot = async name => {
  const r = await send('Page.captureScreenshot', { format: 'png' });
  const file = join(out, `${String(++shots).padStart(2, '0')}-${name}.png`);
  writeFileSync(file, Buffer.from(r.data, 'base64'));
  return file;
};
const touch = (type, x, y) => send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
const tap = async (x, y) => { await touch('touchStart', x, y); await sleep(80); await touch('touchEnd', x, y); };
const key = async (k, code, keyCode) => {
  await send('Input.dispatchKeyEvent', { type: 'keyDown', key: k, code, windowsVirtualKeyCode: keyCode });
  await send('Input.dispatchKeyEvent', { type: 'keyUp', key: k, code, windowsVirtualKeyCode: keyCode });
};
// Waits until fn() holds, calling between(), if given, between looks.
const until = async (what, seconds, fn, between) => {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await fn()) return;
    if (Date.now() > end) { await shot('stuck'); fail(`${what} within ${seconds} s`); }
    if (between) await between();
    await sleep(between ? 700 : 100);
  }
};
const lineEnd = file => Number(execFileSync('python3', [join(here, 'window_pixels.py'), 'line', file,
  String(places.lineX), String(places.lineY), places.levelDump]).toString().trim());

try {
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', phone);
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (process.env.PELLWIG_WEB_NET) {
    const [latency, kbits] = process.env.PELLWIG_WEB_NET.split(',').map(Number);
    await send('Network.enable');
    await send('Network.emulateNetworkConditions', { offline: false, latency,
      downloadThroughput: kbits * 125, uploadThroughput: kbits * 125 });
    log(`network: ${latency} ms, ${kbits} kbit/s`);
  }
  await send('Fetch.enable', { patterns: [{ urlPattern: '*/intro*' }, { urlPattern: '*/rest*' }] });
  // The files held back must not be given up by the page's own time-out for a file that
  // sends nothing (15 s), which a loaded machine passes before the menu is up.
  await send('Page.navigate', { url: holding.size ? `${url}?stall=600000` : url });
  await until('the first frame', 120, async () => (await game()).page?.firstFrameMs > 0);
  let g = await game();
  log(`first frame ${Math.round(g.page.firstFrameMs)} ms after navigation; pictures ${g.page.density}`);
  if (g.page.errors.length) fail('the page said: ' + g.page.errors.join(' | '));
  // The canvas fills the phone's screen at its pixel density.
  const box = () => js('JSON.stringify((c => { const r = c.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height, pw: c.width, ph: c.height}; })(document.getElementById("canvas")))').then(JSON.parse);
  let b = await box();
  log('canvas:', JSON.stringify(b));
  if (b.x !== 0 || b.y !== 0 || b.w !== phone.width || b.h !== phone.height ||
      b.pw !== phone.width * phone.deviceScaleFactor || b.ph !== phone.height * phone.deviceScaleFactor)
    fail('the canvas does not fill the screen at its density');
  const sound = () => js('(window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : "none"');
  const soundBefore = await sound();

  // The road into level 1 by touch.
  await until('the menu', 30, async () => (await scene()) === 'mainMenue');
  await sleep(1500);
  const footBar = () => js('getComputedStyle(document.getElementById("load")).display !== "none"');
  const mid = [phone.width / 2, phone.height / 2];
  if (holding.has('intro')) {
    // Play waits for the intro's files, the menu playing on with a bar at its foot; once
    // they are in, the intro comes.
    await until('Play waiting for the intro\'s files', 20, async () => (await game()).p.waits > 0,
      () => tap(places.playX, places.playY));
    await sleep(500);
    g = await game();
    await shot('menu-waiting');
    if (g.p.scene !== 'mainMenue' || !(await footBar()))
      fail(`Play before the intro's files: scene ${g.p.scene}, the bar ${await footBar() ? 'shown' : 'hidden'}`);
    log(`Play waits for the intro's files (${heldBack.length} requests held back)`);
    await release('intro');
  }
  await until('the intro after Play', 20, async () => (await scene()) === 'intro', () => tap(places.playX, places.playY));
  await sleep(500);
  const soundAfter = await sound();
  log(`sound before the first touch: ${soundBefore}, after: ${soundAfter}`);
  if (soundBefore === 'running') fail('sound ran before any touch');
  if (soundAfter !== 'running') fail('sound did not start after the first touch');
  if (holding.has('rest')) {
    // The intro plays on its own files; skipped before the rest is in, it waits for it.
    await until('the skip waiting for the rest of the files', 20, async () => (await game()).p.waits > 0, () => tap(...mid));
    g = await game();
    await shot('intro-waiting');
    if (g.p.scene !== 'intro' || !(await footBar()) || g.page.errors.length)
      fail(`the intro skipped before the rest: scene ${g.p.scene}; the page said: ${g.page.errors.join(' | ')}`);
    log(`the skipped intro waits for the rest of the files (${heldBack.length} requests held back)`);
    await release('rest');
  }
  await until('the rest of the files', 60, async () => !(await game()).page.waiting);
  g = await game();
  if (g.page.errors.length) fail('the page said: ' + g.page.errors.join(' | '));
  log(`the parts of the files in at ${g.page.partsMs.map(Math.round).join(', ')} ms after navigation`);
  await until('the chart after a tap on the intro', 20, async () => (await scene()) === 'chart', () => tap(...mid));
  await until('the first tutorial page after a tap on the chart', 15, async () => (await scene()) === 'how1', () => tap(...mid));
  await until('level 1', 40, async () => (await scene()) === 'game scene1');
  g = await game();
  log('road:', g.p.scenes.join(' > '));
  const road = ['splashscreen', 'mainMenue', 'intro', 'chart', 'how1', 'game scene1'];
  if (g.p.scenes.join('|') !== road.join('|')) fail('the road was ' + g.p.scenes.join(' > '));
  // The curtain's fade ends, and a press begun under it does nothing.
  await sleep(4500);

  // A long hold lowers the line; the release reels it in. A head right under the hook
  // is caught at once and takes the line up before a shot sees it low: held again then.
  const reach = async name => { let low = -1; for (let i = 0; i < 4; i++) low = Math.max(low, lineEnd(await shot(name))); return low; };
  const rest = await reach('rest');
  if (rest <= 0) fail('no fishing line found in column ' + places.lineX);
  let low = -1;
  const H = phone.height * phone.deviceScaleFactor;
  for (let attempt = 1; attempt <= 3 && low <= rest + H / 8; attempt++) {
    await touch('touchStart', places.holdX, places.holdY);
    await sleep(1200);
    low = await reach('held');
    await sleep(400);
    await touch('touchEnd', places.holdX, places.holdY);
    log(`held (try ${attempt}): the line reaches row ${low}, at rest row ${rest}`);
    if (low <= rest + H / 8) await sleep(3000);
  }
  if (low <= rest + H / 8) fail('the hook did not go down while the finger was held');
  let up = false;
  for (let i = 0; i < 25 && !up; i++) { await sleep(200); up = lineEnd(await shot('released')) < rest + H / 20; }
  if (!up) fail('the hook did not come back up once the finger was lifted');
  log('released: the line is back up');
  g = await game();
  const scrolled = await js('window.scrollX + window.scrollY + document.documentElement.scrollTop');
  log(`after the long holds: ${g.page.contextMenus} context menus asked for, ${g.page.menusShown} let through, ${g.page.scrolls} scrolls, offset ${scrolled}`);
  if (g.page.menusShown || g.page.scrolls || scrolled) fail('a long press opened a menu or scrolled the page');

  // The pause button opens the pause panel; Escape closes it.
  await until('the pause panel after the pause button', 5, async () => (await game()).p.overlay === 'pause', () => tap(places.pauseX, places.pauseY));
  await shot('pause');
  log('the pause button opened the pause panel');
  await until('the panel closed by Escape', 5, async () => (await game()).p.overlay === '', () => key('Escape', 'Escape', 27));
  await sleep(1500);

  // Hidden and shown again, the tab comes back paused.
  await js(`(() => {
    const set = hidden => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => hidden ? 'hidden' : 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    window.pellwigSetHidden = set;
  })()`);
  const framesBefore = await js('(() => { const f = window.pellwig.frames; pellwigSetHidden(true); return f; })()');
  await sleep(1500);
  const framesHidden = await js('(() => { const f = window.pellwig.frames; pellwigSetHidden(false); return f; })()');
  log(`hidden for 1.5 s: ${framesHidden - framesBefore} frames of the game ran`);
  if (framesHidden !== framesBefore) fail('the game ran on while the tab was hidden');
  await until('the pause panel after the tab came back', 5, async () => (await game()).p.overlay === 'pause');
  await shot('back');
  log('shown again: the level is paused');

  // Turned to landscape, the game is a portrait box in the middle, still at the density.
  const wide = { ...phone, width: phone.height, height: phone.width };
  await send('Emulation.setDeviceMetricsOverride', wide);
  await sleep(1000);
  b = await box();
  const frames = (await game()).p.frames;
  await sleep(500);
  log('landscape canvas:', JSON.stringify(b));
  if (Math.abs(b.h - wide.height) > 1 || Math.abs(b.w - wide.height * 3 / 4) > 1 ||
      Math.abs(b.x - (wide.width - b.w) / 2) > 1 || Math.abs(b.pw - b.w * 3) > 3)
    fail('the landscape screen does not letterbox a portrait canvas');
  if ((await game()).p.frames <= frames) fail('the game stopped drawing once turned');
  await shot('landscape');
  await send('Emulation.setDeviceMetricsOverride', phone);

  // A page loaded without the "step" flag runs its frames itself and ignores a driver's
  // steps; with it, it runs none but the ones asked for.
  if (await js('Module._pellwig_step(5)') !== 0) fail('a plain page ran frames for a driver');
  await send('Page.navigate', { url: url + '?step' });
  await until('the stepped page', 30, () => js('!!(window.Module && Module.calledRun)'));
  await sleep(1000);
  const ran = await js('[window.pellwig ? window.pellwig.frames : 0, Module._pellwig_step(3), window.pellwig.frames]');
  log(`stepped page: ${ran[0]} frames by itself in 1 s, then ${ran[1]} asked for, ${ran[2]} in all`);
  if (ran.join() !== '0,3,3') fail('the stepped page did not run just the frames asked for');

  // Without WebGL or WebAssembly the page says so instead of showing a blank screen.
  for (const [what, script] of [['WebGL', 'HTMLCanvasElement.prototype.getContext = () => null;'],
                                ['WebAssembly', 'delete window.WebAssembly;']]) {
    const { identifier } = await send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    await send('Page.navigate', { url });
    await until(`a message without ${what}`, 10, async () =>
      (await js('(m => m && getComputedStyle(m).display !== "none" ? m.textContent : "")(document.getElementById("message"))') || '').includes(what));
    await shot('without-' + what);
    log(`without ${what}: "${await js('document.getElementById("message").textContent')}"`);
    await send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
  log('passed');
} catch (e) {
  if (!(e instanceof Failure)) log('FAILED:', e.message);
  failed = true;
  await shot('error').catch(() => {});
}
await finish(failed ? 1 : 0);
