// SPDX-License-Identifier: Zlib
// Figures of the page's loading in headless Chromium at a phone's metrics (390 x 844 at 3
// device pixels each), the folder served by web/serve.py through a relay that counts the
// bytes it sends (tests/web_site.mjs):
//
//   node web/measure_load.mjs SITE_DIR
//
// - a second visit: the bytes sent for it after one full first visit, and how many of the
//   game's files came from the copies kept on the phone;
// - the page's own time-out, not lowered: from the navigation to the message when the
//   game's WebAssembly stalls (no byte at all) and when a later package does;
// - the whole load over the mobile profile page-speed tools emulate (150 ms, 1.6 Mbit/s),
//   which must take no file for stalled on the way.
// Exits 1 when a figure cannot be taken.
import { Failure, openPhone, serve, sleep } from '../tests/web_site.mjs';

const [siteDir] = process.argv.slice(2);
const t0 = Date.now();
const log = (...a) => console.log(`[${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const site = await serve(siteDir);
const phone = await openPhone(log);
const { send, state, until } = phone;
const mb = n => (n / 1e6).toFixed(2) + ' MB';

let stall = null;
phone.browser.on('Fetch.requestPaused', ({ requestId, request }) => {
  if (stall && new URL(request.url).pathname.endsWith('/' + stall)) return;  // never answered
  send('Fetch.continueRequest', { requestId }, { target: 'browser' }).catch(() => {});
});
await send('Fetch.enable', { patterns: [{ urlPattern: '*' }] }, { target: 'browser' });
const loaded = async (what, seconds) => {
  await until(what, seconds, async () => (await state()).page?.restMs > 0 || (await state()).page?.messages > 0);
  return state();
};

let failed = false;
try {
  const before = site.sent();
  await send('Page.navigate', { url: `${site.url}index.html` });
  await loaded('the first visit', 120);
  await sleep(2000);  // the service worker's own copies of the page
  const first = site.sent() - before;
  await send('Page.navigate', { url: `${site.url}index.html` });
  const s = await loaded('the second visit', 120);
  await sleep(2000);
  log(`second visit: ${site.sent() - before - first} bytes sent (first visit ${mb(first)}); ` +
      `${s.page.kept?.length ?? 0} of the game's files from the kept copies`);

  for (const file of ['pellwig.wasm', 'rest.data']) {
    await phone.forget(site.url);
    stall = file;
    const start = Date.now();
    await send('Page.navigate', { url: `${site.url}index.html` });
    await until(`the message with ${file} stalled`, 90, async () => (await phone.message()) !== '');
    log(`${file} stalled: the message ${((Date.now() - start) / 1000).toFixed(1)} s after navigation ` +
        `(${(await state()).page.faults.join('; ')})`);
    stall = null;
  }

  await phone.forget(site.url);
  await send('Network.enable');
  await send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1600 * 125, uploadThroughput: 750 * 125 });
  await send('Page.navigate', { url: `${site.url}index.html` });
  const slow = await loaded('the whole load at 1.6 Mbit/s', 300);
  if (slow.page.faults.length || slow.page.messages) throw new Failure('at 1.6 Mbit/s: ' + slow.page.faults.join('; '));
  log(`at 1.6 Mbit/s and 150 ms: first frame ${(slow.page.firstFrameMs / 1000).toFixed(1)} s, every file in ` +
      `${(slow.page.restMs / 1000).toFixed(1)} s, no file taken for stalled`);
} catch (e) {
  log('FAILED:', e.message);
  failed = true;
}
await phone.close();
await site.close();
process.exit(failed ? 1 : 0);
