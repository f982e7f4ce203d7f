// SPDX-License-Identifier: Zlib
// Figures of the browser version in headless Chromium at a phone's metrics (390 x 844 at
// 3 device pixels each), over the DevTools protocol with node's own WebSocket:
//
//   node --experimental-websocket web/measure.mjs first URL [LATENCY_MS,KBITS]
//       the time from navigation to the game's first frame, five loads, over an emulated
//       network when one is given
//   node --experimental-websocket web/measure.mjs road URL
//       the page of pellwig-road: main-thread time per frame over 20 s of level 1, and the
//       heap's peak over the whole story road (the WebAssembly memory only grows)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [mode, url, net] = process.argv.slice(2);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const profile = mkdtempSync(join(tmpdir(), 'pellwig-measure-'));
const port = 9900 + Math.floor(Math.random() * 90);
const chrome = spawn('chromium', ['--headless', '--no-sandbox', `--remote-debugging-port=${port}`,
  `--user-data-dir=${profile}`, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--no-first-run', 'about:blank'], { stdio: 'ignore' });
const done = async code => {
  const gone = new Promise(r => chrome.once('exit', r));
  chrome.kill('SIGKILL');
  await gone;
  try { rmSync(profile, { recursive: true, force: true }); } catch {}
  process.exit(code);
};
let ws;
for (let i = 0; i < 200 && !ws; i++) {
  try {
    const p = (await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()).find(t => t.type === 'page');
    if (p) ws = new WebSocket(p.webSocketDebuggerUrl);
  } catch {}
  if (!ws) await sleep(100);
}
await new Promise(r => { ws.onopen = r; });
let id = 0;
const pending = new Map();
ws.onmessage = ev => { const m = JSON.parse(ev.data); if (pending.has(m.id)) { pending.get(m.id)(m.result); pending.delete(m.id); } };
const send = (method, params = {}) => new Promise(r => { pending.set(++id, r); ws.send(JSON.stringify({ id, method, params })); });
const js = async e => (await send('Runtime.evaluate', { expression: e, returnByValue: true })).result.value;
await send('Page.enable');
await send('Performance.enable');
await send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await send('Network.enable');
await send('Network.setCacheDisabled', { cacheDisabled: true });
if (net) {
  const [latency, kbits] = net.split(',').map(Number);
  await send('Network.emulateNetworkConditions', { offline: false, latency, downloadThroughput: kbits * 125, uploadThroughput: kbits * 125 });
}
const state = () => js('JSON.stringify({p: window.pellwig || null, page: window.pellwigPage || null})').then(JSON.parse);

if (mode === 'first') {
  const times = [];
  for (let i = 0; i < 5; i++) {
    await send('Page.navigate', { url: 'about:blank' });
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

if (mode === 'road') {
  await send('Page.navigate', { url });
  const limit = Date.now() + 40 * 60 * 1000;
  let s = await state();
  let perFrame = null;
  while (Date.now() < limit) {
    s = await state();
    const p = s.p;
    if (p && p.scene === 'game scene1' && !perFrame) {
      await sleep(5000);
      const metrics = async () => Object.fromEntries((await send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
      const m0 = await metrics(), f0 = (await state()).p.frames;
      await sleep(20000);
      const m1 = await metrics(), f1 = (await state()).p.frames;
      const frames = f1 - f0, wall = m1.Timestamp - m0.Timestamp;
      perFrame = { frames, fps: frames / wall, task: 1000 * (m1.TaskDuration - m0.TaskDuration) / frames,
                   script: 1000 * (m1.ScriptDuration - m0.ScriptDuration) / frames };
      console.log(`level 1: ${frames} frames in ${wall.toFixed(1)} s (${perFrame.fps.toFixed(1)} fps); main thread ` +
        `${perFrame.task.toFixed(2)} ms a frame, of it script ${perFrame.script.toFixed(2)} ms`);
    }
    if (p && p.scenes.includes('credits') && p.scene === 'mainMenue') break;
    await sleep(2000);
  }
  const road = s.p ? s.p.scenes.join(' > ') : 'nothing';
  console.log(`road: ${road}`);
  console.log(`heap peak over the road: ${(s.p.heap / 1048576).toFixed(1)} MB; errors: ${s.page.errors.length}`);
  await done(s.p && s.p.scenes.includes('credits') ? 0 : 1);
}
