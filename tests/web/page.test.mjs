// The page in a real headless Chromium: it reaches the main menu, Space
// presses lead into play and the canvas shows the level with its HUD, the
// player's files survive a reload through IndexedDB, and the console holds no
// error. Figures (time to the first menu frame, frame times in play, bytes
// transferred) are printed for the README, never asserted.
//
// Needs ZANDREL_WEB_URL (the page, served by `scripts/web serve`); CHROMIUM
// may name the browser (default: chromium on PATH).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const URL_ = process.env.ZANDREL_WEB_URL || 'http://127.0.0.1:8640/';
const OUT = process.env.ZANDREL_WEB_OUT || '';
// The page's goal for the first menu frame: printed against the figure, not
// asserted, since a slow or busy machine is no fault of the page.
const MENU_GOAL_MS = 20000;
// Generous: a slow or busy machine is no fault of the page.
const STEP_DEADLINE_MS = 60000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The console, with each line's time since navigation.
class Console {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    this.start = Date.now();
    page.on('console', (m) => {
      const line = { t: Date.now() - this.start, type: m.type(), text: m.text() };
      this.lines.push(line);
      if (line.type === 'error') this.errors.push(line.text);
      this.waiters = this.waiters.filter((w) => !w(line));
    });
    page.on('pageerror', (e) => this.errors.push(String(e && e.stack ? e.stack : e)));
  }
  restart() {
    this.lines = [];
    this.start = Date.now();
  }
  find(pattern) {
    return this.lines.find((l) => pattern.test(l.text));
  }
  // The first line (already seen or to come) that matches.
  waitFor(pattern, timeoutMs = STEP_DEADLINE_MS, after = 0) {
    const seen = this.lines.slice(after).find((l) => pattern.test(l.text));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no console line ${pattern} within ${timeoutMs} ms; last lines:\n` +
          this.lines.slice(-15).map((l) => l.text).join('\n')));
      }, timeoutMs);
      const waiter = (line) => {
        if (!pattern.test(line.text)) return false;
        clearTimeout(timer);
        resolve(line);
        return true;
      };
      this.waiters.push(waiter);
    });
  }
}

// A key held long enough for a game frame to see it.
async function tap(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(120);
  await page.keyboard.up(key);
  await page.waitForTimeout(120);
}

// Taps the key until the game changes to the form.
async function tapUntilForm(page, log, key, form) {
  const pattern = new RegExp(`^Change form \\w+->${form},`);
  const from = log.lines.length;
  const deadline = Date.now() + STEP_DEADLINE_MS;
  for (;;) {
    await tap(page, key);
    if (log.lines.slice(from).some((l) => pattern.test(l.text))) return;
    if (Date.now() > deadline) throw new Error(`${key} did not lead to ${form}`);
    await page.waitForTimeout(400);
  }
}

async function tapToForm(page, log, key, form) {
  const from = log.lines.length;
  await tap(page, key);
  await log.waitFor(new RegExp(`^Change form \\w+->${form},`), STEP_DEADLINE_MS, from);
  // A new form takes keys once it has shown itself.
  await page.waitForTimeout(400);
}

// Colour statistics of a PNG screenshot, decoded by the page itself.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const { data } = g.getImageData(0, 0, c.width, c.height);
    const band = (y0, y1) => {
      const colours = new Set();
      for (let y = Math.floor(y0 * c.height); y < Math.floor(y1 * c.height); y += 2)
        for (let x = 0; x < c.width; x += 2) {
          const i = (y * c.width + x) * 4;
          colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
        }
      return colours.size;
    };
    return { width: c.width, height: c.height, all: band(0, 1), top: band(0, 0.08), bottom: band(0.92, 1) };
  }, png.toString('base64'));
}

test('the page plays in headless Chromium and keeps the player files', { timeout: 600000 }, async () => {
  if (OUT) mkdirSync(OUT, { recursive: true });
  const profile = mkdtempSync(join(tmpdir(), 'zandrel-web-'));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    // The sandbox stays on unless the browser runs as root, where it cannot.
    chromiumSandbox: !root,
    viewport: { width: 800, height: 640 },
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const figures = {};
  let log = null;
  try {
    const page = context.pages()[0] || (await context.newPage());
    log = new Console(page);
    let transferred = 0;
    page.on('requestfinished', async (request) => {
      try {
        const sizes = await request.sizes();
        transferred += sizes.responseBodySize + sizes.responseHeadersSize;
      } catch {}
    });

    // The main menu after navigation.
    log.restart();
    await page.goto(URL_);
    const menu = await log.waitFor(/^web: first menu frame/, 2 * STEP_DEADLINE_MS);
    figures.firstMenuFrameMs = menu.t;
    figures.firstMenuFrameWithinGoal = menu.t <= MENU_GOAL_MS;
    assert.ok(log.find(/^Change form GAME_BEGIN->MAIN_MENU, 0$/), 'the main menu is the first form');
    await page.waitForTimeout(500);
    figures.transferredBytes = transferred;

    // The browser holds the sound until the page is used.
    const soundState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    figures.soundBeforeInput = await soundState();
    assert.notEqual(figures.soundBeforeInput, 'none', 'the game opened its audio device');

    // Space: level selection, then play (through the hints form).
    await page.locator('#canvas').click({ position: { x: 5, y: 5 } });
    await tapToForm(page, log, 'Space', 'SELECT_LEVEL');
    figures.soundAfterInput = await soundState();
    assert.equal(figures.soundAfterInput, 'running', 'the first click and key start the sound');
    await tapUntilForm(page, log, 'Space', 'GAME_PROCESS');
    assert.ok(log.find(/^Load level from pack: LEVELS\\level001\.qxlscr10$/), 'level 1 is loaded');
    // Space again puts the in-game help away.
    await page.waitForTimeout(500);
    await tap(page, 'Space');
    await page.waitForTimeout(500);

    // Ten seconds of play: the frame times the page kept.
    await page.evaluate(() => { Module.zandrelFrameTimes.length = 0; });
    await page.waitForTimeout(10000);
    const times = await page.evaluate(() => Module.zandrelFrameTimes.slice());
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    figures.playFrames = times.length;
    figures.playSeconds = times.length > 1 ? (times[times.length - 1] - times[0]) / 1000 : 0;
    figures.framesPerSecond = figures.playSeconds ? (times.length - 1) / figures.playSeconds : 0;
    figures.longestFrameMs = gaps.length ? Math.max(...gaps) : 0;
    figures.framesOver33ms = gaps.filter((g) => g > 33).length;
    assert.ok(times.length > 10, 'frames are shown in play');

    // The canvas in play: the level and its HUD, not a blank picture.
    const shot = await page.locator('#canvas').screenshot();
    if (OUT) writeFileSync(join(OUT, 'play.png'), shot);
    const stats = await pictureStats(page, shot);
    assert.ok(stats.all > 200, `the picture in play has ${stats.all} colours`);
    assert.ok(stats.top > 8 || stats.bottom > 8, `the HUD shows (top ${stats.top}, bottom ${stats.bottom} colours)`);

    // A hidden tab pauses the game as a lost focus does (the pause form, then
    // no frames drawn), and saves what the game's end would.
    const hideFrom = log.lines.length;
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await log.waitFor(/^Change form GAME_PROCESS->PAUSE, /, STEP_DEADLINE_MS, hideFrom);
    await page.waitForTimeout(500);
    const framesHidden = await page.evaluate(() => Module.zandrelFrameTimes.length);
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => Module.zandrelFrameTimes.length), framesHidden, 'a hidden page draws no frames');
    assert.ok(await page.evaluate(() => Module.FS.analyzePath('/player/option.dat').exists), 'hiding the page saved option.dat');
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(1000);
    assert.ok(await page.evaluate(() => Module.zandrelFrameTimes.length) > framesHidden, 'frames come back with the page');

    // From the pause form, sound and help off in the options, then the game
    // ends from the main menu, which saves the player files.
    await tap(page, 'ArrowDown');
    await tap(page, 'ArrowDown');
    await tapToForm(page, log, 'Space', 'HIGH_SCORES');
    await tapToForm(page, log, 'Space', 'MAIN_MENU');
    await tap(page, 'ArrowDown');
    await tapToForm(page, log, 'Space', 'OPTIONS');
    await tap(page, 'Space');      // ЗВУК: off
    await tap(page, 'ArrowDown');
    await tap(page, 'Space');      // ПОМОЩЬ: off
    await tap(page, 'ArrowDown');
    await tapToForm(page, log, 'Space', 'MAIN_MENU');
    await tapToForm(page, log, 'Escape', 'CONFIRM_EXIT_FROM_MENU');
    const endFrom = log.lines.length;
    await tap(page, 'Space');
    await log.waitFor(/^web: the game has ended$/, STEP_DEADLINE_MS, endFrom);
    const saved = await page.evaluate(() => Array.from(Module.FS.readFile('/player/option.dat')));
    assert.ok(saved.length > 0, 'option.dat was written');

    // After a reload the game reads back what it saved.
    log.restart();
    await page.reload();
    await log.waitFor(/^web: first menu frame/, STEP_DEADLINE_MS);
    assert.equal(log.find(/Can't Read option\.dat/), undefined, 'option.dat is read after the reload');
    const reloaded = await page.evaluate(() => Array.from(Module.FS.readFile('/player/option.dat')));
    assert.deepEqual(reloaded, saved, 'option.dat holds what was saved');
    // The stored form writes 0x0A as 0x0D 0x0A; bytes 4 and 5 of the record
    // are the help and the sound switches the player turned off.
    const record = [];
    for (let i = 0; i < reloaded.length; ++i) {
      if (reloaded[i] === 0x0d && reloaded[i + 1] === 0x0a) continue;
      record.push(reloaded[i]);
    }
    assert.equal(record.length, 10, 'option.dat holds its 10-byte record');
    assert.deepEqual(record.slice(4, 6), [0, 0], 'help and sound stay off after the reload');
    const hints = await page.evaluate(() => Module.FS.analyzePath('/player/hints.dat').exists);
    assert.ok(hints, 'hints.dat survived the reload');
    assert.deepEqual(log.errors, [], 'no error in the console');
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    console.log('web figures: ' + JSON.stringify(figures));
    // The console of the last page load, for a failure's reader.
    if (OUT && log) writeFileSync(join(OUT, 'console.log'), log.lines.map((l) => `${l.t} ${l.type} ${l.text}`).concat(log.errors.map((e) => `error ${e}`)).join('\n') + '\n');
    if (OUT) writeFileSync(join(OUT, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  }
});
