// SPDX-License-Identifier: Zlib
// The page's loading view is the game's own splash screen, and the player sees one splash
// of 5 s. The game's program is held back for 1.5 s after the card has come up, so that the
// game starts well into the splash: its first frame must be the card's picture (the curtain
// already lifted, as it has on the card), and the menu must come 5 s after the card came
// up, not 5 s after the game's first frame. The hold is short enough that a slow machine
// still starts the game with most of the splash to go.
//
//   node tests/web_card_test.mjs SITE_DIR OUT_DIR
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Failure, finish, openPhone, serve, sleep } from './web_site.mjs';

const [siteDir, out] = process.argv.slice(2);
const t0 = Date.now();
const log = (...a) => console.log(`[${((Date.now() - t0) / 1000).toFixed(1)} s]`, ...a);
const site = await serve(siteDir);
const phone = await openPhone(log);
const { send, js, state, fail, until } = phone;

let held = null;
phone.browser.on('Fetch.requestPaused', ({ requestId }) => { held = requestId; });
const shot = async name => {
  const r = await send('Page.captureScreenshot', { format: 'png' });
  const file = join(out, `card-${name}.png`);
  writeFileSync(file, Buffer.from(r.data, 'base64'));
  return file;
};
// The share of the screen's pixels that differ by more than a fifth in a colour, the two
// pictures drawn at a quarter of the size (so that edges resampled apart do not count), and
// the loading bar's strip at the foot left out. A picture moved by 6 pixels gives 5 %, one
// faded by a third 14 %.
const differing = (a, b) => {
  const crop = f => ['(', f, '-gravity', 'north', '-crop', '100%x90%+0+0', '+repage', '-resize', '25%', ')'];
  const r = execFileSync('convert', [...crop(a), ...crop(b), '-compose', 'difference', '-composite',
    '-separate', '-evaluate-sequence', 'max', '-threshold', '20%', '-format', '%[fx:mean]', 'info:']).toString();
  return Number(r);
};

const HOLD_MS = 1500;
let code = 0;
try {
  await send('Fetch.enable', { patterns: [{ urlPattern: '*pellwig.wasm*' }] });
  await send('Page.navigate', { url: site.url + 'index.html' });
  await until('the card', 30, async () => (await state()).page?.cardMs > 0);
  await until('the game asking for its program', 30, async () => held !== null);
  const since = () => js('performance.now() - pellwigPage.cardMs');
  while ((await since()) < HOLD_MS) await sleep(50);
  const card = await shot('before-the-game');
  await send('Fetch.continueRequest', { requestId: held });
  await until('the first frame', 90, async () => (await state()).page?.firstFrameMs > 0);
  // Past the card's own fade out, on the splash still.
  await sleep(700);
  let s = await state();
  if (s.p.scene !== 'splashscreen') fail(`the game showed ${s.p.scene} at its first frame`);
  const game = await shot('the-game');
  const firstFrame = s.page.firstFrameMs - s.page.cardMs;
  const share = differing(card, game);
  log(`first frame ${Math.round(firstFrame)} ms after the card came up; ${(100 * share).toFixed(2)} % of the ` +
    'pixels differ between the card and the game\'s splash');
  if (firstFrame < HOLD_MS) fail('the game started before its program was let through');
  if (share > 0.015) fail('the game\'s splash is not the picture of the loading view');
  await until('the menu', 30, async () => (await state()).p?.scene === 'mainMenue');
  s = await state();
  const menu = s.p.shownMs[s.p.scenes.indexOf('mainMenue')] - s.page.cardMs;
  // The game's own time to the menu, a frame each 1/30 s from its first frame (a loaded
  // machine runs the frames late, the game's clock does not): counted afresh it would be
  // 5 s; counted from the card, the 5 s less what the card had shown, and a few frames for
  // the time taken to see the menu.
  const gameMs = s.p.frames * 1000 / 30;
  log(`the menu came ${Math.round(menu)} ms after the card came up, ${Math.round(gameMs)} ms of the game's time after its first frame`);
  if (menu < 4900) fail('the splash was cut short');
  if (gameMs > 4000) fail('the splash counted its 5 s afresh from the game\'s first frame');
} catch (e) {
  if (!(e instanceof Failure)) log('FAILED:', e.stack || e.message);
  code = 1;
}
log(code ? 'card test: FAILED' : 'card test: passed');
await finish(phone, site, code);
