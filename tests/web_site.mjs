// SPDX-License-Identifier: Zlib
// What the browser tests of the page's loading and of the app share: the built folder
// served by web/serve.py on 127.0.0.1, and Chromium at a phone's metrics (tests/cdp.mjs)
// with the few looks and touches they make.
//
//   const site = await serve(SITE_DIR);           // site.url, site.stop(), site.start()
//   const phone = await openPhone(log);           // phone.send, phone.js, phone.until, ...
import { spawn } from 'node:child_process';
import { connect, createServer } from 'node:net';
import { launch } from './cdp.mjs';

const here = new URL('.', import.meta.url).pathname;
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// The message the page shows when its files cannot be loaded.
export const LOAD_FAILED = 'Pellwig could not load its files: check the connection';

// A failed check: the test logs it and ends.
export class Failure extends Error {}

// web/serve.py on a free port of 127.0.0.1, reached through a relay that counts the bytes
// it sends (sent(): headers and bodies, all the replies so far). stop() ends the server (the
// site is then offline: the relay drops every connection); start() serves again.
export async function serve(folder) {
  let child = null;
  let port = 0;
  const start = async () => {
    child = spawn('python3', [`${here}../web/serve.py`, folder, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
    const said = await new Promise((resolve, reject) => {
      let text = '';
      child.stdout.on('data', d => {
        text += d;
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
        if (m) resolve(m);
      });
      child.once('exit', code => reject(new Error(`web/serve.py ended (${code})`)));
    });
    if (port && Number(said[1]) !== port) throw new Error(`the port ${port} was taken meanwhile`);
    port = Number(said[1]);
  };
  await start();
  let sent = 0;
  const relay = createServer(client => {
    const server = connect(port, '127.0.0.1');
    server.on('data', d => { sent += d.length; });
    client.pipe(server);
    server.pipe(client);
    const end = () => { client.destroy(); server.destroy(); };
    client.on('error', end);
    server.on('error', end);
  });
  await new Promise(r => relay.listen(0, '127.0.0.1', r));
  const stop = async () => {
    // A server that has ended, by its own exit or by a signal, has nothing left to wait for.
    if (!child || child.exitCode !== null || child.signalCode !== null) return;
    const gone = new Promise(r => child.once('exit', r));
    child.kill();
    await gone;
  };
  const close = async () => {
    await stop();
    await new Promise(r => relay.close(r));
  };
  return { url: `http://127.0.0.1:${relay.address().port}/`, sent: () => sent, start, stop, close };
}

// The name under which the site is reached as from another machine on the network, over
// plain HTTP: not a secure context, as 127.0.0.1 is.
export const LAN_NAME = 'pellwig.lan';

// Ends a test's process with its verdict once the phone and the site are closed, or after
// 20 s if closing them hangs: the verdict is already known, and a promise that nothing is
// left to settle must not turn it into node's own exit code.
export async function finish(phone, site, code) {
  const closed = (async () => { await phone.close(); await site.close(); })().catch(() => {});
  await Promise.race([closed, sleep(20000)]);
  process.exit(code);
}

// Chromium with one page at 390 x 844 CSS pixels, 3 device pixels each, and touch; it finds
// LAN_NAME at 127.0.0.1.
export async function openPhone(log) {
  const browser = await launch({ args: ['--window-size=390,844', `--host-resolver-rules=MAP ${LAN_NAME} 127.0.0.1`] });
  const send = (method, params, options) => browser.send(method, params, options);
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  browser.on('Runtime.exceptionThrown', p =>
    log('page exception:', (p.exceptionDetails.exception?.description || p.exceptionDetails.text).slice(0, 400)));
  const js = async e => (await send('Runtime.evaluate', { expression: e, returnByValue: true, awaitPromise: true })).result.value;
  // The page's own record (window.pellwigPage) and the game's (window.pellwig).
  const state = async () => JSON.parse(await js('JSON.stringify({p: window.pellwig || null, page: window.pellwigPage || null})') || '{}');
  const fail = what => { log('FAILED:', what); throw new Failure(what); };
  // Waits until fn() holds.
  const until = async (what, seconds, fn) => {
    const end = Date.now() + seconds * 1000;
    while (!(await fn().catch(() => false))) {
      if (Date.now() > end) fail(`${what} within ${seconds} s`);
      await sleep(100);
    }
  };
  const tap = async (x, y) => {
    await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(60);
    await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  // The message over the game, '' while none shows.
  const message = async () => (await js(`(m => !m || getComputedStyle(m).display === 'none' ? '' : m.querySelector('#text').textContent)(document.getElementById('message'))`)) || '';
  // Taps the message's Retry button where it is on the screen.
  const tapRetry = async () => {
    const r = JSON.parse(await js('JSON.stringify(document.getElementById("retry").getBoundingClientRect())'));
    if (!r.width) fail('the message has no Retry button');
    await tap(r.x + r.width / 2, r.y + r.height / 2);
  };
  // Everything the browser keeps for a site: its caches, service worker and storage.
  const forget = origin => send('Storage.clearDataForOrigin', { origin: origin.replace(/\/$/, ''), storageTypes: 'all' })
    .then(() => send('Network.clearBrowserCache'));
  return { browser, send, js, state, fail, until, tap, message, tapRetry, forget, close: () => browser.close() };
}
