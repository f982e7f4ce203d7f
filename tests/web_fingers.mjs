// SPDX-License-Identifier: Zlib
// Several fingers on the browser build's menu, in headless Chromium at a phone's metrics
// (tests/cdp.mjs): a touch is the finger's that made it, so the About button's press ends
// when that finger lifts, whatever other fingers rest; a finger that lands during a touch
// is ignored to its own end; and a finger whose lift the page never saw leaves no scene
// deaf to the next touch. Chromium's touchStart adds the points it lists, its touchEnd
// ends the points it lists.
//
//   node tests/web_fingers.mjs URL OUT_DIR MENU_DUMP.json
//
// MENU_DUMP is the scenario tool's dump of the menu at the phone's size in device pixels
// (the page's canvas has its shape). Exits 1 on a failure, with a screenshot in OUT_DIR.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './cdp.mjs';

const [url, out, menuFile] = process.argv.slice(2);
const menu = JSON.parse(readFileSync(menuFile, 'utf8'));
const phone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const t0 = Date.now();
const log = (...a) => console.log(`[fingers ${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const sleep = ms => new Promise(r => setTimeout(r, ms));
// Canvas units of the menu to CSS pixels of the page.
const at = (x, y) => ({ x: x * phone.width / menu.canvas.w, y: y * phone.height / menu.canvas.h });
const centre = name => {
  const o = menu.objects.find(p => p.name === name);
  if (!o) throw new Error(`no ${name} in ${menuFile}`);
  return at(o.x, o.y);
};
const about = centre('About button');
// Spots of sky that take no touch.
const sky = [at(150, 150), at(400, 200), at(650, 150), at(400, 320)];

let browser;
try {
  browser = await launch({ args: [`--window-size=${phone.width},${phone.height}`] });
} catch (e) {
  log('FAILED: Chromium did not start:', e.message);
  process.exit(1);
}
const send = (method, params) => browser.send(method, params);
const js = async e => (await send('Runtime.evaluate', { expression: e, returnByValue: true })).result.value;
const overlay = async () => (await js('window.pellwig ? window.pellwig.overlay : null')) || '';
class Failure extends Error {}
const fail = what => { throw new Failure(what); };
const until = async (what, seconds, fn) => {
  const end = Date.now() + seconds * 1000;
  while (!(await fn())) {
    if (Date.now() > end) fail(`${what} within ${seconds} s`);
    await sleep(100);
  }
};
const points = list => list.map(([id, p]) => ({ id, x: p.x, y: p.y }));
const start = (...list) => send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(list) });
const end = (...list) => send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: points(list) });
// Long enough for a frame of the game to see each step, even on a loaded machine.
const beat = () => sleep(250);

// Each case leaves every finger lifted. `opens`: whether the About panel opens at the step
// marked so (and not before).
const cases = [
  {
    name: 'the pressing finger lifts while a thumb rests',
    run: async check => {
      await start([1, about]); await beat();
      await start([2, sky[0]]); await beat();
      await end([1, about]);
      await check(true);
      await end([2, sky[0]]);
    },
  },
  {
    name: 'the resting finger lifts first',
    run: async check => {
      await start([1, about]); await beat();
      await start([2, sky[1]]); await beat();
      await end([2, sky[1]]); await beat();
      await check(false);
      await end([1, about]);
      await check(true);
    },
  },
  {
    name: 'a palm of three rests on the screen',
    run: async check => {
      await start([1, about]); await beat();
      await start([2, sky[0]], [3, sky[1]], [4, sky[2]]); await beat();
      await end([1, about]);
      await check(true);
      await end([2, sky[0]], [3, sky[1]], [4, sky[2]]);
    },
  },
  {
    name: 'a finger that lands during a touch is ignored',
    run: async check => {
      await start([1, sky[3]]); await beat();
      await start([2, about]); await beat();
      await end([2, about]); await beat();
      await check(false);
      await end([1, sky[3]]); await beat();
      await check(false);
    },
  },
  {
    name: 'a lift the page never saw',
    run: async check => {
      await js('window.pellwigLoseLifts = 1');
      await start([1, sky[3]]); await beat();
      await end([1, sky[3]]); await beat();
      await check(false);
      await start([2, about]); await beat();
      await end([2, about]);
      await check(true);
    },
  },
];

let failed = false;
try {
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', phone);
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // The first window listener of every page: while asked to, it keeps a finger's lift from
  // the page, as a browser under load sometimes does.
  await send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.pellwigLoseLifts = 0;
    window.addEventListener('touchend', e => {
      if (window.pellwigLoseLifts > 0) { window.pellwigLoseLifts--; e.stopImmediatePropagation(); }
    }, true);` });
  await send('Page.navigate', { url });
  await until('the menu', 60, async () => (await js('window.pellwig && window.pellwig.scene')) === 'mainMenue');
  const menuAt = Date.now();
  await until('every file', 60, () => js('!!(window.pellwigPage && !window.pellwigPage.waiting)'));
  const errors = await js('window.pellwigPage.errors.join(" | ")');
  if (errors) fail('the page said: ' + errors);
  log(`the menu is up, every file in, from ${url}`);
  // The menu's buttons slide in: at rest where the dump has them by 6.5 s.
  await sleep(menuAt + 6500 - Date.now());
  for (const c of cases) {
    let step = 0;
    const check = async opens => {
      ++step;
      if (opens) await until(`${c.name}: the About panel at step ${step}`, 5, async () => (await overlay()) === 'about');
      else if (await overlay() !== '') fail(`${c.name}: the About panel opened before step ${step}`);
    };
    await c.run(check);
    log(`${c.name}: as a finger's touch should`);
    if (await overlay() !== '') {
      await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
      await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
      await until('the About panel closed by Escape', 5, async () => (await overlay()) === '');
      await sleep(700);  // its fade
    }
  }
  log('passed');
} catch (e) {
  log('FAILED:', e.message);
  failed = true;
  try {
    const r = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(out, 'fingers-failed.png'), Buffer.from(r.data, 'base64'));
  } catch {}
}
await browser.close();
process.exit(failed ? 1 : 0);
