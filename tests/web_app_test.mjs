// SPDX-License-Identifier: Zlib
// The browser version as an app on a phone, in headless Chromium at a phone's metrics:
// - its web app manifest passes Chromium's own check, and its icons are there at the
//   sizes it names;
// - after one full load, a second visit takes every one of the game's files from the
//   copies kept on the phone (none of them reaches the network; the bytes sent for it are
//   logged); once one file has changed on the server, the next visit fetches that one
//   alone; and with the network gone (the server stopped, the page offline) the game still
//   starts and plays;
// - the screen is kept on while the game is in sight: a wake lock, let go when the page is
//   hidden and asked for again when it is shown; over plain HTTP from another machine (no
//   secure context, so no Wake Lock API, nor kept copies), the game loads whole and a muted
//   video plays in a loop, paused while hidden;
// - the first tap asks for the whole screen, once.
//
//   node tests/web_app_test.mjs SITE_DIR OUT_DIR   # the folder scripts/web.sh builds
//
// Exits 1 on a failure; a screenshot of the offline start is kept in OUT_DIR, and the copy
// of the site that the test changes.
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Failure, LAN_NAME, finish, openPhone, serve, sleep } from './web_site.mjs';

const [builtDir, out] = process.argv.slice(2);
const t0 = Date.now();
const log = (...a) => console.log(`[${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const siteDir = join(out, 'site');
rmSync(siteDir, { recursive: true, force: true });
cpSync(builtDir, siteDir, { recursive: true });
const listed = Object.keys(JSON.parse(readFileSync(join(siteDir, 'files.json'), 'utf8')).files);

const site = await serve(siteDir);
const phone = await openPhone(log);
const { send, js, state, fail, until } = phone;

// Every file asked of the network, by the page or by its service worker (the browser
// target's interception sees both), before the browser's own cache answers it.
let asked = [];
phone.browser.on('Fetch.requestPaused', ({ requestId, request }) => {
  asked.push(new URL(request.url).pathname.split('/').pop() || '/');
  send('Fetch.continueRequest', { requestId }, { target: 'browser' }).catch(() => {});
});
await send('Fetch.enable', { patterns: [{ urlPattern: '*' }] }, { target: 'browser' });

// Faked hidden and shown again, as a phone's locking and unlocking shows to the page.
const setHidden = hidden => js(`(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
  document.dispatchEvent(new Event('visibilitychange'));
})()`);
// Each wake lock the page is given, to see whether it still holds.
await send('Page.addScriptToEvaluateOnNewDocument', { source: `
  if (navigator.wakeLock) {
    const ask = navigator.wakeLock.request.bind(navigator.wakeLock);
    window.testLocks = [];
    navigator.wakeLock.request = type => ask(type).then(l => { window.testLocks.push(l); return l; });
  }` });
const locks = () => js('JSON.stringify((window.testLocks || []).map(l => l.released))').then(JSON.parse);
const whole = async what => {
  await until(`${what}: every file in`, 90, async () => (await state()).page?.restMs > 0);
  const s = await state();
  if (s.page.messages || s.page.errors.length) fail(`${what}: the page said: ${s.page.errors.join(' | ')}`);
  return s;
};

let failed = false;
try {
  // The first visit, whole; the service worker is registered once every file is in.
  await send('Page.navigate', { url: `${site.url}index.html` });
  let s = await whole('the first visit');
  await until('the service worker', 30, () => js('navigator.serviceWorker.ready.then(r => !!r.active)'));
  if (s.page.kept.length) fail(`the first visit found copies of ${s.page.kept.join(', ')}`);
  const loaded = [...new Set(asked.filter(f => listed.includes(f)))].sort();
  const firstBytes = site.sent();

  // The manifest, as Chromium reads it, and its icons and the iOS one at their sizes.
  const manifest = await send('Page.getAppManifest', {});
  if (manifest.errors.length) fail('the manifest: ' + manifest.errors.map(e => e.message).join('; '));
  const data = JSON.parse(manifest.data);
  const icons = data.icons.map(i => ({ src: i.src, size: i.sizes, purpose: i.purpose }))
    .concat([{ src: await js(`document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href')`), size: '180x180' }]);
  for (const icon of icons) {
    const size = await js(`fetch(${JSON.stringify(icon.src)}).then(r => r.blob()).then(createImageBitmap).then(b => b.width + 'x' + b.height)`);
    if (size !== icon.size) fail(`the icon ${icon.src} is ${size}, not ${icon.size}`);
  }
  if (!data.icons.some(i => i.purpose === 'maskable')) fail('the manifest has no maskable icon');
  if (!['fullscreen', 'standalone'].includes(data.display) || data.orientation !== 'portrait')
    fail(`the manifest opens as ${data.display}, ${data.orientation}`);
  log(`the manifest passes Chromium's check: ${data.name}, ${data.display}, ${data.orientation}; icons ` +
      icons.map(i => `${i.src} ${i.size}${i.purpose ? ' ' + i.purpose : ''}`).join(', '));
  const { installabilityErrors } = await send('Page.getInstallabilityErrors');
  log('installability:', installabilityErrors.map(e => e.errorId).join(', ') || 'no errors');

  // The screen kept on while the game is in sight.
  await until('a wake lock', 10, async () => (await locks()).length === 1);
  if ((await locks())[0]) fail('the wake lock was let go while the game plays');
  await setHidden(true);
  await until('the wake lock let go when hidden', 5, async () => (await locks())[0] === true);
  await setHidden(false);
  await until('a wake lock asked again when shown', 5, async () => (await locks()).join() === 'true,false');
  log('the wake lock is held while the game plays, let go when hidden, asked again when shown');

  // The first tap asks for the whole screen; the next ones do not.
  for (let i = 0; i < 2; i++) await phone.tap(195, 600);
  await until('the whole screen after the first tap', 5, () => js('!!document.fullscreenElement'));
  s = await state();
  if (s.page.fullscreenAsks !== 1) fail(`the whole screen was asked for ${s.page.fullscreenAsks} times`);
  await js('document.exitFullscreen()');
  log('the first tap asked for the whole screen, once');

  // The second visit: none of the game's files is asked of the network.
  asked = [];
  const before = site.sent();
  await send('Page.navigate', { url: `${site.url}index.html` });
  s = await whole('the second visit');
  const fetched = asked.filter(f => listed.includes(f));
  if (fetched.length) fail('the second visit fetched ' + fetched.join(', '));
  if ([...s.page.kept].sort().join() !== loaded.join())
    fail(`the second visit took ${s.page.kept.join(', ')} from its copies, the first loaded ${loaded.join(', ')}`);
  log(`second visit: the ${s.page.kept.length} files of the game from the kept copies; asked of the network ` +
      `${[...new Set(asked)].join(', ')}: ${site.sent() - before} bytes sent, against ${firstBytes} on the first visit`);

  // A new version of one file (the game's script, a comment more) and the list made again:
  // the next visit fetches that file and takes the others from its copies.
  appendFileSync(join(siteDir, 'pellwig.js'), '\n// a new version\n');
  for (const packed of ['pellwig.js.gz', 'pellwig.js.br']) rmSync(join(siteDir, packed), { force: true });
  execFileSync('python3', [new URL('../web/stamp.py', import.meta.url).pathname, siteDir]);
  asked = [];
  await send('Page.navigate', { url: `${site.url}index.html` });
  s = await whole('the visit after a change');
  const changed = asked.filter(f => listed.includes(f));
  if (changed.join() !== 'pellwig.js' || s.page.kept.includes('pellwig.js') || s.page.kept.length !== loaded.length - 1)
    fail(`after pellwig.js changed: fetched ${changed.join(', ')}; from the copies ${s.page.kept.join(', ')}`);
  if (!(await js('[...document.scripts].some(x => x.textContent.includes("// a new version"))')))
    fail('after pellwig.js changed, the page did not run the new one');
  log('after pellwig.js changed, the next visit fetched it alone and ran the new one');

  // Offline: the server stopped and the page cut off, the game starts and plays.
  await site.stop();
  await send('Network.enable');
  await send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await send('Page.navigate', { url: `${site.url}index.html` });
  s = await whole('offline');
  const frames = s.p.frames;
  await sleep(1000);
  if ((await state()).p.frames <= frames) fail('offline, the game does not play');
  const shot = await send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(out, 'offline.png'), Buffer.from(shot.data, 'base64'));
  log(`offline: the game started from its copies (first frame at ${Math.round(s.page.firstFrameMs)} ms) and plays`);
  await send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await site.start();

  // Over plain HTTP from another machine (no secure context: no Wake Lock API, no kept
  // copies, no service worker), the game loads whole and a muted video keeps the screen on.
  const lan = site.url.replace('127.0.0.1', LAN_NAME);
  await send('Page.navigate', { url: `${lan}index.html` });
  s = await whole('over plain HTTP');
  const insecure = await js('JSON.stringify([isSecureContext, !!navigator.wakeLock, !!window.caches, !!navigator.serviceWorker])');
  if (insecure !== '[false,false,false,false]') fail(`over plain HTTP: secure context, wake lock, caches, worker: ${insecure}`);
  const video = () => js(`(v => v ? JSON.stringify({playing: !v.paused, muted: v.muted, loop: v.loop}) : '{}')(document.getElementById('awake'))`).then(JSON.parse);
  await until('the keep-awake video playing', 10, async () => (await video()).playing);
  const v = await video();
  if (!v.muted || !v.loop) fail(`the keep-awake video: ${JSON.stringify(v)}`);
  await setHidden(true);
  await until('the video paused when hidden', 5, async () => !(await video()).playing);
  await setHidden(false);
  await until('the video again when shown', 5, async () => (await video()).playing);
  log('over plain HTTP the game loads whole, and a muted looping video plays while it is in sight, paused while hidden');
  log('passed');
} catch (e) {
  if (!(e instanceof Failure)) log('FAILED:', e.stack || e.message);
  failed = true;
}
await finish(phone, site, failed ? 1 : 0);
