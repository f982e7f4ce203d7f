// SPDX-License-Identifier: Zlib
// Headless Chromium driven over the DevTools protocol through a pipe: Chromium reads
// commands on its file descriptor 3 and writes replies and events on 4, each message one
// JSON object followed by a NUL byte. No WebSocket and no port, so it runs on the node that
// Debian 12 ships (18) as on any later one, and two runs at once never meet.
//
//   import { launch } from './cdp.mjs';
//   const browser = await launch({ args: ['--window-size=390,844'] });
//   await browser.send('Page.enable');                 // to the page
//   const off = browser.on('Runtime.exceptionThrown', params => ...);
//   await browser.send('Target.getTargets', {}, { target: 'browser' });
//   await browser.close();
//
// launch(options) starts Chromium on about:blank and resolves once the blank page is
// attached; it rejects when Chromium cannot be started or does not answer within a minute.
//   options.args      more command-line switches, after the ones below
//   options.chromium  the program: PELLWIG_CHROMIUM, else `chromium` on PATH
//   options.stderr    where Chromium's own messages go: 'ignore' (the default) or 'inherit'
// Chromium always gets --headless, a fresh profile folder (removed by close()), software
// WebGL (SwiftShader), the switches that keep it off the network by itself (background
// networking, component updates, sync, QUIC), and --no-sandbox only when run as root,
// where Chromium will not start without it.
//
// send(method, params = {}, { target = 'page', timeoutMs = 120000 }) resolves with the
// command's result, and rejects with an Error naming the method when Chromium answers with
// an error, gives no answer within timeoutMs, or has gone. target 'page' is the blank
// page's session (navigations keep it); 'browser' is the browser itself.
// on(method, fn) calls fn(params) for every event of that name from the page (and from the
// browser, for Target.* and Browser.* events), and returns a function that unsubscribes.
// gone is a promise that resolves when Chromium's process has ended, however it ended.
// close() ends Chromium (SIGKILL after 5 s of a polite Browser.close), removes the profile,
// and resolves once both are done; calling it again is harmless.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function launch({ args = [], chromium = process.env.PELLWIG_CHROMIUM || 'chromium',
                               stderr = 'ignore' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'pellwig-chromium-'));
  const flags = ['--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const child = spawn(chromium, [...flags, ...args, 'about:blank'],
    { stdio: ['ignore', 'ignore', stderr, 'pipe', 'pipe'] });
  const [, , , toChrome, fromChrome] = child.stdio;

  let ended = null;  // why Chromium can no longer answer, once it cannot
  const pending = new Map();
  const handlers = new Map();
  let sessionId = null;
  let lastId = 0;
  const endAll = why => {
    if (!ended) ended = why;
    for (const [, p] of pending) p.reject(new Error(`${p.method}: ${ended}`));
    pending.clear();
  };
  const gone = new Promise(resolve => {
    child.once('error', e => { endAll(`Chromium could not be started (${chromium}: ${e.message})`); resolve(); });
    child.once('exit', (code, signal) => { endAll(`Chromium ended (${signal || 'exit ' + code})`); resolve(); });
  });
  // A broken pipe while Chromium goes shows as an error on the stream: the exit says why.
  toChrome.on('error', () => {});
  fromChrome.on('error', () => {});

  const dispatch = m => {
    if (m.id !== undefined) {
      const p = pending.get(m.id);
      if (!p) return;
      pending.delete(m.id);
      clearTimeout(p.timer);
      if (m.error) p.reject(new Error(`${p.method}: ${m.error.message}${m.error.data ? ' (' + m.error.data + ')' : ''}`));
      else p.resolve(m.result);
      return;
    }
    if (m.sessionId && m.sessionId !== sessionId) return;
    for (const fn of handlers.get(m.method) || []) fn(m.params);
  };
  let buffered = Buffer.alloc(0);
  fromChrome.on('data', chunk => {
    buffered = buffered.length ? Buffer.concat([buffered, chunk]) : chunk;
    for (let end; (end = buffered.indexOf(0)) >= 0;) {
      const text = buffered.subarray(0, end).toString('utf8');
      buffered = buffered.subarray(end + 1);
      let m;
      try { m = JSON.parse(text); } catch { continue; }
      dispatch(m);
    }
  });

  const send = (method, params = {}, { target = 'page', timeoutMs = 120000 } = {}) =>
    new Promise((resolve, reject) => {
      if (ended) { reject(new Error(`${method}: ${ended}`)); return; }
      const id = ++lastId;
      const message = { id, method, params };
      if (target === 'page') {
        if (!sessionId) { reject(new Error(`${method}: no page attached yet`)); return; }
        message.sessionId = sessionId;
      }
      const timer = setTimeout(() => {
        if (pending.delete(id)) reject(new Error(`${method} timed out after ${timeoutMs / 1000} s`));
      }, timeoutMs);
      pending.set(id, { method, resolve, reject, timer });
      toChrome.write(JSON.stringify(message) + '\0');
    });
  const on = (method, fn) => {
    if (!handlers.has(method)) handlers.set(method, new Set());
    handlers.get(method).add(fn);
    return () => handlers.get(method).delete(fn);
  };
  let closing = null;
  const close = () => closing ??= (async () => {
    if (!ended) {
      send('Browser.close', {}, { target: 'browser', timeoutMs: 5000 }).catch(() => {});
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await gone;
      clearTimeout(timer);
    }
    await gone;
    try { rmSync(profile, { recursive: true, force: true }); } catch {}
  })();

  try {
    // The blank page opened with the browser; its session carries the page's commands.
    let page;
    for (let i = 0; i < 100 && !page; i++) {
      const { targetInfos } = await send('Target.getTargets', {}, { target: 'browser', timeoutMs: 60000 });
      page = targetInfos.find(t => t.type === 'page');
      if (!page) await new Promise(r => setTimeout(r, 100));
    }
    if (!page) throw new Error('Chromium opened no page');
    ({ sessionId } = await send('Target.attachToTarget', { targetId: page.targetId, flatten: true },
      { target: 'browser', timeoutMs: 60000 }));
  } catch (e) {
    await close();
    throw e;
  }
  return { send, on, close, gone };
}
