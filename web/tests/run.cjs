// The browser build played in Debian's headless Chromium as a phone (landscape, touch, a device
// scale above 2), through puppeteer-core. Usage: node run.cjs SITE_DIR DESKTOP_BINARY ASSETS
// Closes with "N passed, N failed" and exits 1 when one failed.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.cjs');
const { phone, sleep } = require('./phone.cjs');

const [site, desktop, assets] = process.argv.slice(2);
// Messages of the browser itself that say nothing about the game.
// Chromium says so of a touch it dispatches to the emulated phone now and then; whether that
// tap also clicked what lies beneath is what the purchase test checks (the shop's close control
// sits under the advertisement's).
const harmless = [/ScriptProcessorNode is deprecated/, /favicon/,
                  /^Ignored attempt to cancel a touchstart event with cancelable=false/];

async function openPage(browser, url, errors) {
  const page = await browser.newPage();
  await page.emulate(phone);
  page.on('console', (m) => {
    if (m.type() === 'error' && !harmless.some((h) => h.test(m.text()))) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  return page;
}

// The share of the screen's pixels near a colour, from the picture the browser shows (a WebGL
// canvas keeps no copy of its frame to read back from the page), decoded by the page itself.
async function share(page, kind) {
  const shot = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
  return page.evaluate(async (shot, kind) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + shot;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 240;
    c.height = 108;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0, c.width, c.height);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    let near = 0;
    for (let i = 0; i < px.length; i += 4) {
      const [r, g, b] = [px[i], px[i + 1], px[i + 2]];
      // START's green (about 1.5 % of the menu), the run's blue sky, or a full-screen
      // advertisement's dark blue to purple.
      const hit = kind === 'green' ? g > r + 60 && g > b + 40
                : kind === 'ad' ? r < 110 && g < 60 && b > 55 && b < 110 && b > g + 20
                : b > 150 && b > r + 40 && b > g + 20;
      if (hit) ++near;
    }
    return near / (c.width * c.height);
  }, shot, kind);
}

async function until(what, test, seconds) {
  for (let t = 0; t < seconds * 4; ++t) {
    if (await test()) return;
    await sleep(250);
  }
  throw new Error(`${what}: not within ${seconds} s`);
}

const START_GREEN = 'green';
const SKY = 'sky';
const AD = 'ad';
// An advertisement's close control, in the page's pixels: its top right corner, as a player
// finds it.
const adClose = (page) => {
  const v = page.viewport();
  return [v.width - 87 / v.deviceScaleFactor, 48 / v.deviceScaleFactor];
};
// Closes a full-screen advertisement with a tap, as a player does, while it is up.
async function closeAdvertisement(page) {
  if ((await share(page, AD)) < 0.5) return false;
  const [x, y] = adClose(page);
  await page.touchscreen.tap(x, y);
  return true;
}

// The desktop build's line for the same seed and the same screen, on a fresh store as the
// browser's is: where the autopilot's finger goes and when it lifts it follow the screen's
// pixels, so another screen plays another game.
function desktopLine(seed, scene, size) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rs-web-'));
  const out = execFileSync(desktop, ['--headless', '--autoplay', '--seed', String(seed), '--scene',
                                     scene, '--assets', assets, '--prefs', path.join(dir, 'prefs.db'),
                                     '--window-size', size],
                           { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  return out.split('\n').find((l) => l.startsWith('autoplay: '));
}
// The screen the page gave the game, as page.js works it out.
const pageScreen = (page) => page.evaluate(() => {
  const side = (v) => Math.min(8192, Math.max(64, Math.round(v * (devicePixelRatio || 1))));
  return `${side(innerWidth)}x${side(innerHeight)}`;
});
const withoutWall = (line) => line.replace(/, wall [0-9.]+ s/, '');

// The menu's and the shop's controls, in the page's pixels, as a player finds them on this
// phone's screen.
const SHOP_BUTTON = [457, 258];
const FREE_ROAM_BUTTON = [457, 201];
const SETTINGS_BUTTON = [849, 30];
const GYRO_ROW = [457, 326];
const SETTINGS_CLOSE = [560, 27];
const BUY_TOMMY = [173, 313];
// The Tommy gun's "In stock" figure, in the page's pixels.
const TOMMY_STOCK = { x: 145, y: 228, width: 64, height: 30 };

async function clip(page, area) {
  return page.screenshot({ encoding: 'base64', clip: area, captureBeyondViewport: false });
}
// One stock of the preference store as the page's file system holds it, which after a reload
// is what IndexedDB gave back.
async function storedStock(page, key) {
  // The store writes ahead into prefs.db-wal: both files make what it holds.
  const files = await page.evaluate(() => FS.readdir('/prefs')
    .filter((n) => /^prefs\.db(-wal)?$/.test(n))
    .map((n) => [n, Array.from(FS.readFile('/prefs/' + n))]));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rs-web-'));
  for (const [name, bytes] of files) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  const file = path.join(dir, 'prefs.db');
  const out = execFileSync('/usr/bin/python3', ['-c',
    'import sqlite3, sys\n' +
    'row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM prefs WHERE key = ?", ' +
    '(sys.argv[2],)).fetchone()\n' +
    'print(row[0] if row else "none")', file, key], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  return out.trim();
}
// Free roam's controls, in the page's pixels: the walking stick's centre on the left, and open
// ground for the look drag on the right; and the minimap in the top right corner.
const STICK = [74, 280];
const LOOK = [600, 120];
const MINIMAP = { x: 792, y: 9, width: 114, height: 114 };

// Where the player's arrow stands on the minimap and where it points (degrees), from its cyan
// pixels.
async function arrow(page) {
  const shot = await page.screenshot({ encoding: 'base64', clip: MINIMAP,
                                       captureBeyondViewport: false });
  return page.evaluate(async (shot) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + shot;
    await img.decode();
    const c = document.createElement('canvas');
    [c.width, c.height] = [img.width, img.height];
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const at = [];
    for (let i = 0; i < px.length; i += 4)
      if (px[i] < 140 && px[i + 1] > 160 && px[i + 2] > 190) at.push([(i / 4) % c.width, Math.floor(i / 4 / c.width)]);
    if (!at.length) return null;
    const mx = at.reduce((s, p) => s + p[0], 0) / at.length;
    const my = at.reduce((s, p) => s + p[1], 0) / at.length;
    // The arrow is long and narrow: its long axis, from the spread of its pixels, is where it
    // points (within a half turn, which is all a test's turn needs).
    let xx = 0, yy = 0, xy = 0;
    for (const [x, y] of at) {
      xx += (x - mx) ** 2;
      yy += (y - my) ** 2;
      xy += (x - mx) * (y - my);
    }
    return { x: mx, y: my, heading: 0.5 * Math.atan2(2 * xy, xx - yy) * 180 / Math.PI };
  }, shot);
}

// Into free roam from the menu, past an advertisement, until the player's arrow is on the map.
async function enterFreeRoam(page) {
  await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 30);
  await page.touchscreen.tap(...FREE_ROAM_BUTTON);
  await until('free roam\'s sky', async () => !(await closeAdvertisement(page)) &&
              (await share(page, SKY)) > 0.05 && !!(await arrow(page)), 60);
  await sleep(1000);
}
// The phone, held in landscape, turned 30 degrees to the right in small steps, as the page's
// orientation events report it.
async function turnPhone(page) {
  for (let alpha = 50; alpha >= 20; alpha -= 2) {
    await page.evaluate((alpha) => window.dispatchEvent(new DeviceOrientationEvent(
      'deviceorientation', { alpha, beta: 5, gamma: -40, absolute: false })), alpha);
    await sleep(30);
  }
  await sleep(500);
}
const headingChange = (a, b) => Math.abs(((b.heading - a.heading + 270) % 180) - 90);

// Several fingers at once, as the page's touch screen gets them, through one session: the
// browser keeps the fingers down per session.
const sessions = new WeakMap();
async function fingers(page, points, type) {
  if (!sessions.has(page)) sessions.set(page, await page.target().createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function openShop(page) {
  await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 30);
  await page.touchscreen.tap(...SHOP_BUTTON);
  await until('the shop', async () => !(await closeAdvertisement(page)) &&
              (await share(page, START_GREEN)) > 0.01 && (await share(page, AD)) < 0.1, 30);
  await sleep(500);
}

const tests = [
  ['the menu renders', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await until('the START button is drawn', async () => (await share(page, START_GREEN)) > 0.005, 20);
    await page.close();
  }],
  ['a tap on START plays into the run', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 20);
    // START sits at the middle of the screen, a little above its centre.
    await page.touchscreen.tap(457, 187);
    // An interstitial advertisement may come first; it waits for its close control.
    await until('the run\'s sky', async () => !(await closeAdvertisement(page)) &&
                (await share(page, SKY)) > 0.05, 60);
    if ((await share(page, START_GREEN)) > 0.005) throw new Error('the menu is still up');
    await page.close();
  }],
  ['the autopilot plays both kinds of play to the end with the desktop\'s line', async ({ browser, base, errors }) => {
    const cases = [['GameFPS', 1], ['GameFPS', 2], ['GameFPS', 3], ['GameFPS', 4], ['GameFPS', 5],
                   ['FreeRoam', 1], ['FreeRoam', 2]];
    const wrong = [];
    for (const [scene, seed] of cases) {
      // As fast as the page can: the same frames as a headless run, one drawn a display frame.
      const page = await openPage(browser, `${base}?autoplay=1&fast=1&seed=${seed}&scene=${scene}`,
                                  errors);
      await until(`${scene} seed ${seed}: the summary line`,
                  () => page.evaluate(() => !!window.rsSummary), 240);
      const web = await page.evaluate(() => window.rsSummary);
      const want = desktopLine(seed, scene, await pageScreen(page));
      if (withoutWall(web) !== withoutWall(want))
        wrong.push(`${scene} seed ${seed}: browser: ${web}\n  desktop: ${want}`);
      await page.close();
    }
    if (wrong.length) throw new Error(wrong.join('\n'));
  }],
  ['the preference store survives a reload', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 20);
    await page.reload();
    await until('the game', () => page.evaluate(() => !!(window.Module && Module.rsStorePersistent)), 20);
    const kept = await page.evaluate(() => FS.analyzePath('/prefs/prefs.db').exists);
    if (!kept) throw new Error('/prefs/prefs.db is not in IndexedDB after a reload');
    await page.close();
  }],
  ['a purchase\'s stock survives a reload', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await openShop(page);
    const before = await clip(page, TOMMY_STOCK);
    const had = await storedStock(page, 'Tommy');
    await page.touchscreen.tap(...BUY_TOMMY);
    // The rewarded video plays its countdown to the end, then the player closes it.
    await until('the rewarded video', async () => (await share(page, AD)) > 0.5, 20);
    await sleep(16000);
    await until('the rewarded video closed', async () => !(await closeAdvertisement(page)) &&
                (await share(page, AD)) < 0.1, 30);
    await sleep(500);
    const bought = await clip(page, TOMMY_STOCK);
    if (bought === before) throw new Error('the shop\'s stock did not change after the reward');
    const kept = await storedStock(page, 'Tommy');
    if (kept === had) throw new Error(`the stored stock stayed at ${had}`);
    await page.reload();
    await openShop(page);
    const again = await storedStock(page, 'Tommy');
    if (again !== kept) throw new Error(`after a reload the store holds ${again}, not ${kept}`);
    if ((await clip(page, TOMMY_STOCK)) !== bought)
      throw new Error('after a reload the shop shows another stock than it did');
    await page.close();
  }],
  ['in free roam, two fingers walk and turn at once', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await enterFreeRoam(page);
    const start = await arrow(page);
    // The left thumb pushes the stick forward and holds it there while the right one drags
    // across the open ground, both down together.
    await fingers(page, [STICK], 'touchStart');
    await fingers(page, [STICK, LOOK], 'touchStart');
    const steps = 30;
    for (let i = 1; i <= steps; ++i) {
      await fingers(page, [[STICK[0], STICK[1] - Math.min(i, 5) * 10], [LOOK[0] + i * 4, LOOK[1]]],
                    'touchMove');
      await sleep(60);
    }
    await sleep(1500);
    const both = await arrow(page);
    await fingers(page, [], 'touchEnd');
    if (!start || !both) throw new Error('the player\'s arrow is not on the minimap');
    const walked = Math.hypot(both.x - start.x, both.y - start.y);
    const turned = headingChange(start, both);
    if (walked < 10 || turned < 10)
      throw new Error(`with both fingers down the player walked ${walked.toFixed(1)} px of the ` +
                      `minimap and turned ${turned.toFixed(0)} degrees`);
    await page.close();
  }],
  ['turning the phone turns the view with gyro aim on, and not with it off', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await enterFreeRoam(page);
    let before = await arrow(page);
    await turnPhone(page);
    const off = headingChange(before, await arrow(page));
    if (off > 3) throw new Error(`gyro aim is off by default, yet the view turned ${off.toFixed(0)} degrees`);

    await page.reload();
    await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 30);
    await page.touchscreen.tap(...SETTINGS_BUTTON);
    await sleep(1000);
    await page.touchscreen.tap(...GYRO_ROW);
    await sleep(500);
    await page.touchscreen.tap(...SETTINGS_CLOSE);
    await sleep(500);
    await enterFreeRoam(page);
    before = await arrow(page);
    await turnPhone(page);
    const on = headingChange(before, await arrow(page));
    if (on < 20 || on > 40)
      throw new Error(`with gyro aim on the phone turned 30 degrees and the view ${on.toFixed(0)}`);
    await page.close();
  }],
  ['a browser that gives no storage plays on in memory with one note', async ({ browser, base, errors }) => {
    const page = await browser.newPage();
    await page.emulate(phone);
    page.on('pageerror', (e) => errors.push(String(e)));
    // As a private window that refuses IndexedDB.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new Error('no storage'); } });
    });
    await page.goto(base);
    await until('the menu', async () => (await share(page, START_GREEN)) > 0.005, 30);
    const notes = await page.evaluate(() => [...document.querySelectorAll('#note')]
      .filter((n) => n.style.display === 'block').map((n) => n.textContent));
    if (notes.length !== 1 || !/not be kept/.test(notes[0]))
      throw new Error(`notes shown: ${JSON.stringify(notes)}`);
    await page.close();
  }],
  ['the service worker serves the page with the network cut', async ({ browser, base, errors }) => {
    const page = await openPage(browser, base, errors);
    await until('the service worker', () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && navigator.serviceWorker.controller);
    }).catch(() => false), 30);
    await page.setOfflineMode(true);
    await page.reload();
    await until('the menu offline', async () => (await share(page, START_GREEN)) > 0.005, 30);
    await page.close();
  }],
];

(async () => {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  let passed = 0;
  let failed = 0;
  // RS_WEB_ONLY=TEXT runs only the tests whose names hold TEXT.
  const only = process.env.RS_WEB_ONLY || '';
  for (const [name, run] of tests.filter(([n]) => n.includes(only))) {
    const errors = [];
    try {
      await run({ browser, base, errors });
      if (errors.length) throw new Error(`console: ${errors.join(' | ')}`);
      ++passed;
      console.log(`ok   ${name}`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${name}: ${e.message}`);
    }
  }
  await browser.close();
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
