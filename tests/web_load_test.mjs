// SPDX-License-Identifier: Zlib
// The browser version's loading when the network lets it down, in headless Chromium at a
// phone's metrics: one file at a time is made to fail, stall (no byte at all) or arrive cut
// short, through the DevTools Fetch domain, and the page must ask for it once more by
// itself, then show its one plain message over the game (the game stopped, not hidden)
// with a Retry button that, once the network is back, loads what is missing and lets the
// game go on. A fault that clears after the first try shows nothing. The loading bar counts
// the game's own WebAssembly among its bytes.
//
//   node tests/web_load_test.mjs SITE_DIR       # the folder scripts/web.sh builds
//
// Where a file stalls, the page is loaded with "?stall=MS", a shorter time-out than its 15 s,
// so that it is given up in seconds. Exits 1 on a failure.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Failure, LOAD_FAILED, finish, openPhone, serve, sleep } from './web_site.mjs';

const [siteDir] = process.argv.slice(2);
const STALL_MS = 3000;
const t0 = Date.now();
const log = (...a) => console.log(`[${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const listing = JSON.parse(readFileSync(join(siteDir, 'files.json'), 'utf8')).files;

const site = await serve(siteDir);
const phone = await openPhone(log);
const { send, js, state, fail, until } = phone;

// The fault of the present case: which file, what happens to it, and for how many of its
// requests (then it is served again).
let fault = null;
let asked = 0;
const stalled = [];
const fileOf = url => new URL(url).pathname.split('/').pop();
phone.browser.on('Fetch.requestPaused', async ({ requestId, request }) => {
  const to = (method, params = {}) => send(method, { requestId, ...params }, { target: 'browser' }).catch(() => {});
  if (!fault || fileOf(request.url) !== fault.file || asked >= fault.times) return to('Fetch.continueRequest');
  asked++;
  if (fault.kind === 'fail') return to('Fetch.failRequest', { errorReason: 'ConnectionReset' });
  if (fault.kind === 'stall') return stalled.push(requestId);
  if (fault.kind === '404')
    return to('Fetch.fulfillRequest', { responseCode: 404, body: Buffer.from('Not Found').toString('base64') });
  // Cut: the first half of the file, as a complete reply of that length.
  const whole = readFileSync(join(siteDir, fault.file));
  return to('Fetch.fulfillRequest', { responseCode: 200, body: whole.subarray(0, whole.length >> 1).toString('base64'),
    responseHeaders: [{ name: 'Content-Type', value: 'application/octet-stream' }] });
});
// The browser target's interception sees the page's requests and the service worker's.
await send('Fetch.enable', { patterns: [{ urlPattern: '*' }] }, { target: 'browser' });

const visible = () => js(`getComputedStyle(document.getElementById('canvas')).display !== 'none'`);
const frames = async () => (await state()).p?.frames || 0;
// A fresh first visit; the page's time-out lowered where a file is to stall (elsewhere the
// page's own, so that a machine too busy to send for a few seconds fails nothing).
const open = async stalls => {
  await phone.forget(site.url);
  await send('Page.navigate', { url: `${site.url}index.html${stalls ? `?stall=${STALL_MS}` : ''}` });
};

// Each fault of one file, before the game starts and once it plays (`later`: the rest's
// packages, which arrive while the splash screen and the menu play).
const cases = [
  { name: 'the first package fails', file: 'first.data', kind: 'fail' },
  { name: 'the first package stalls', file: 'first.data', kind: 'stall' },
  { name: 'the first package is cut', file: 'first.data', kind: 'cut' },
  { name: "the game's script fails", file: 'pellwig.js', kind: 'fail' },
  { name: "the game's WebAssembly stalls", file: 'pellwig.wasm', kind: 'stall' },
  { name: "the game's WebAssembly is not found", file: 'pellwig.wasm', kind: '404' },
  { name: 'a later package stalls', file: 'rest.data', kind: 'stall', later: true },
  { name: 'a later package fails', file: 'rest.data', kind: 'fail', later: true },
  { name: 'a later package is cut', file: 'rest-2x.data', kind: 'cut', later: true },
];

let failed = false;
try {
  for (const c of cases) {
    fault = { ...c, times: Infinity };
    asked = 0;
    await open(c.kind === 'stall');
    await until(`${c.name}: the message`, 2 * STALL_MS / 1000 + 60, async () => (await phone.message()) !== '');
    const s = await state();
    const text = await phone.message();
    if (text !== LOAD_FAILED) fail(`${c.name}: the message says "${text}"`);
    if (asked !== 2) fail(`${c.name}: ${c.file} was asked for ${asked} times, not twice (one automatic retry)`);
    if (!(await visible())) fail(`${c.name}: the game was hidden under the message`);
    if (c.later) {
      if (!s.page.firstFrameMs) fail(`${c.name}: the message came before the game's first frame`);
      const before = await frames();
      await sleep(1000);
      if ((await frames()) !== before) fail(`${c.name}: the game ran on under the message`);
    } else if (s.page.firstFrameMs) {
      fail(`${c.name}: the game started without its first files`);
    }
    // The network is back: Retry loads what is missing, and the game goes on.
    fault = null;
    stalled.splice(0);
    await phone.tapRetry();
    await until(`${c.name}: every file after Retry`, 60, async () => (await state()).page.restMs > 0);
    const after = await state();
    if (await phone.message()) fail(`${c.name}: a message after Retry: ${await phone.message()}`);
    const running = after.p.frames;
    await sleep(500);
    if ((await frames()) <= running) fail(`${c.name}: the game did not go on after Retry`);
    log(`${c.name}: the message after ${after.page.faults.length} failures (${after.page.faults.join('; ')}); ` +
        `Retry loaded the rest, the game goes on`);
  }

  // A fault that clears by itself: the automatic retry takes the file, and no message shows.
  fault = { file: 'first-2x.data', kind: 'fail', times: 1 };
  asked = 0;
  await open(false);
  await until('the game after one failure', 60, async () => (await state()).page.restMs > 0);
  let s = await state();
  if (s.page.messages || s.page.faults.length !== 1) fail(`one failure: ${s.page.messages} messages, faults ${s.page.faults.join('; ')}`);
  log(`one failure (${s.page.faults[0]}) was retried by itself; no message`);

  // The bar counts the WebAssembly's bytes: while it alone is held back, the bar stands at
  // the share of the others.
  fault = { file: 'pellwig.wasm', kind: 'stall', times: Infinity };
  asked = 0;
  await open(false);
  const first = ['first.js', 'first.data', 'first-2x.js', 'first-2x.data', 'pellwig.js', 'pellwig.wasm'];
  const total = first.reduce((n, f) => n + listing[f].size, 0);
  const share = Math.floor(100 * (total - listing['pellwig.wasm'].size) / total);
  const bar = () => js(`document.getElementById('percent').textContent`);
  await until(`the bar at ${share} % while the WebAssembly is held back`, 30, async () => (await bar()) === `Pellwig ${share} %`);
  await sleep(500);
  if ((await bar()) !== `Pellwig ${share} %`) fail(`the bar moved to ${await bar()} without the WebAssembly`);
  fault = null;
  for (const requestId of stalled.splice(0)) await send('Fetch.continueRequest', { requestId }, { target: 'browser' });
  await until('the game once the WebAssembly is let through', 60, async () => (await state()).page.restMs > 0);
  s = await state();
  if (s.page.messages) fail('a message after the WebAssembly was let through');
  log(`the bar stood at ${share} % while the WebAssembly (${listing['pellwig.wasm'].size} bytes) was held back`);
  log('passed');
} catch (e) {
  if (!(e instanceof Failure)) log('FAILED:', e.stack || e.message);
  failed = true;
}
await finish(phone, site, failed ? 1 : 0);
