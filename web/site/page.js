// The page around the game: the game's arguments from the address, the preference store's
// folder on IndexedDB, the summary line published for tests, the first tap's full screen and
// sound, and the service worker that lets the game start without a network.
'use strict';

(function () {
  const note = (text) => {
    const el = document.getElementById('note');
    el.textContent = text;
    el.style.display = 'block';
  };

  // Only these parameters reach the game, each checked here, so the address can never hand it
  // an option of its own choosing.
  const params = new URLSearchParams(location.search);
  const args = ['--window', '--assets', '/game/assets', '--config', '/game/config/game.json',
                '--prefs', '/prefs/prefs.db'];
  const checks = [
    ['autoplay', /^[01]$/, (v) => (v === '1' ? ['--autoplay'] : [])],
    ['fast', /^[01]$/, (v) => (v === '1' ? ['--fast'] : [])],
    ['seed', /^[0-9]{1,20}$/, (v) => ['--seed', v]],
    ['scene', /^[A-Za-z0-9_]{1,64}$/, (v) => ['--scene', v]],
  ];
  for (const [name, pattern, toArgs] of checks) {
    const value = params.get(name);
    if (value === null) continue;
    if (pattern.test(value)) {
      args.push(...toArgs(value));
    } else {
      note(`address: ${name}=${value.slice(0, 40)} is not valid; ignored`);
      console.warn(`address: ${name}=${value.slice(0, 40)} is not valid; ignored`);
    }
  }

  // The first size in the page's own pixels, which the game takes for its screen until the
  // page resizes it.
  const dpr = window.devicePixelRatio || 1;
  const side = (v) => Math.min(8192, Math.max(64, Math.round(v * dpr)));
  args.push('--window-size', `${side(innerWidth)}x${side(innerHeight)}`);

  window.rsSummaries = [];
  const canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    note('The graphics were lost; reload the page to go on.');
  });

  window.Module = {
    canvas,
    arguments: args,
    // The game's terminal: its summary line is also published for whoever drives the page.
    print(line) {
      console.log(line);
      if (/^(autoplay|idle): /.test(line)) {
        window.rsSummary = line;
        window.rsSummaries.push(line);
      }
    },
    printErr(line) {
      console.warn(line);
    },
    // The store's folder comes from IndexedDB before the game opens it. Where the browser
    // refuses storage the game plays on in memory, and says so once.
    preRun: [function () {
      FS.mkdir('/prefs');
      Module.rsStorePersistent = false;
      try {
        FS.mount(IDBFS, {}, '/prefs');
      } catch (e) {
        note('Progress will not be kept: this browser gives the game no storage.');
        return;
      }
      addRunDependency('prefs');
      FS.syncfs(true, (err) => {
        if (err) {
          note('Progress will not be kept: this browser gives the game no storage.');
        } else {
          Module.rsStorePersistent = true;
        }
        removeRunDependency('prefs');
      });
    }],
    onGameQuit() {
      window.rsQuit = true;
      note('The game has ended; reload the page to play again.');
    },
  };

  // A phone's first tap asks for the whole screen in landscape and lets sound start, which
  // browsers allow only after a gesture.
  const firstTap = () => {
    window.removeEventListener('pointerdown', firstTap, true);
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement && matchMedia('(pointer: coarse)').matches) {
      root.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
    const sdl = window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') {
      sdl.audioContext.resume().catch(() => {});
    }
  };
  window.addEventListener('pointerdown', firstTap, true);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e));
  }
})();
