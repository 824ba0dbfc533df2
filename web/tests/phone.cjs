// The phone both the browser tests and the browser figures play on: a current Android phone held
// sideways, touch, a device scale above 2.
'use strict';
const phone = {
  viewport: { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true,
              isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120 Mobile Safari/537.36',
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
module.exports = { phone, sleep };
