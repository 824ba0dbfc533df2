// The browser build's figures beside the desktop build's, in headless Chromium as a phone
// (software GL). Usage: node bench.cjs SITE_DIR DESKTOP_BINARY ASSETS
// Prints one "name value" line per figure; measures, never judges.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.cjs');
const { phone, sleep } = require('./phone.cjs');

const [site, desktop, assets] = process.argv.slice(2);
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const show = (name, value, desktopValue, unit) =>
  console.log(`${name} ${value.toFixed(2)}${desktopValue === undefined ? ''
    : `   (desktop ${desktopValue.toFixed(2)} ${unit})`}`);

// The desktop's simulation per frame: a headless autoplay run's wall time over its frames.
function desktopFrameMs(scene) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rs-bench-'));
  const out = execFileSync(desktop, ['--headless', '--autoplay', '--seed', '3', '--scene', scene,
                                     '--assets', assets, '--prefs', path.join(dir, 'prefs.db')],
                           { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  const m = /simulated ([0-9.]+) s, wall ([0-9.]+) s/.exec(out);
  return m ? (Number(m[2]) * 1000) / (Number(m[1]) * 60) : NaN;
}

async function open(browser, url) {
  const page = await browser.newPage();
  await page.emulate(phone);
  await page.goto(url);
  return page;
}

// Display frames over 10 s of autoplay at the clock's pace, and the frames played undrawn
// over 10 s of the fast pace (the simulation without the GL work).
async function frames(browser, base, scene) {
  let page = await open(browser, `${base}?autoplay=1&seed=3&scene=${scene}`);
  await sleep(3000);
  const shown = await page.evaluate(() => new Promise((done) => {
    const times = [];
    let last = performance.now();
    const end = last + 10000;
    const tick = (now) => {
      times.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick); else done(times);
    };
    requestAnimationFrame(tick);
  }));
  await page.close();
  page = await open(browser, `${base}?autoplay=1&fast=1&seed=3&scene=${scene}`);
  await sleep(12000);
  const undrawn = await page.evaluate(() => Module.rsUndrawnMs || []);
  await page.close();
  return { shown: median(shown), undrawn: median(undrawn) };
}

(async () => {
  const wasm = fs.readFileSync(path.join(site, 'railstrike.wasm'));
  show('web.wasm_gzip_mb', zlib.gzipSync(wasm, { level: 9 }).length / 1e6);
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  const page = await open(browser, base);
  for (let t = 0; t < 100 && !(await page.evaluate(() => window.Module && Module.rsFirstFrameMs)); ++t)
    await sleep(100);
  show('web.first_frame_ms', await page.evaluate(() => Module.rsFirstFrameMs || NaN));
  await page.close();
  for (const [name, scene] of [['run', 'GameFPS'], ['freeroam', 'FreeRoam']]) {
    const f = await frames(browser, base, scene);
    show(`web.frame_ms_${name}`, f.shown);
    show(`web.sim_ms_${name}`, f.undrawn, desktopFrameMs(scene), 'ms');
  }
  await browser.close();
  server.close();
})();
