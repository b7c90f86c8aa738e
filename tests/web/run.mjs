// The web page in a real browser: Debian's Chromium, headless, driven by playwright-core, with
// the page served on 127.0.0.1 by a server of this script's own (which also hands out the
// committed recordings under /recordings/). Usage:
//   node run.mjs SITE_DIR SOURCE_DIR [--linux LINUX_GAME_DIR] [--trig NATIVE WASM_JS] [--figures]
// Each check prints one line; the first failure ends the run with status 1. --figures also
// measures the load, the CPU at the title and in play, and the frame rate over a minute.
import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [siteDir, sourceDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
// The Linux game of the build the data came from: the same game ends in the same state there.
const linuxAt = process.argv.indexOf('--linux');
const linuxGame = linuxAt > 0 ? process.argv[linuxAt + 1] : null;
const figuresAt = process.argv.indexOf('--figures');
if (!siteDir || !sourceDir) {
  console.error('usage: node run.mjs SITE_DIR SOURCE_DIR [--linux LINUX_GAME_DIR] [--figures]');
  process.exit(2);
}
const replayDir = path.join(sourceDir, 'tests/replay');
const golden = fs.readFileSync(path.join(sourceDir, 'tests/golden/title.bmp'));
// The title's fixed parts in the 640 x 480 frame: the logo and the copyright lines (the pointer,
// the help line and the highlighted item depend on where the pointer is), their bright pixels
// (the brick wall behind them scrolls).
const titleRegions = [[190, 40, 460, 165], [60, 400, 580, 470]];

// ---- the server ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.rec': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain' };
const served = [];
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  served.push(url.pathname);
  let file = null;
  if (url.pathname.startsWith('/recordings/')) {
    const name = path.basename(url.pathname);
    if (/^[a-z_]+\.rec$/.test(name)) file = path.join(replayDir, name);
  } else {
    const relative = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    file = path.join(siteDir, relative.endsWith('/') ? relative + 'index.html' : relative);
  }
  if (!file || !file.startsWith(path.resolve(siteDir)) && !file.startsWith(replayDir) ||
      !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser ----
const asRoot = process.getuid?.() === 0;
// A fresh context of its own (its IndexedDB lasts across the reloads of the checks); a
// persistent profile's first page is refused the pointer lock.
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync',
         ...(asRoot ? ['--no-sandbox'] : [])],
});
const context = await browser.newContext({ viewport: { width: 800, height: 640 }, acceptDownloads: true });
const foreign = [];
context.on('request', (request) => {
  const url = new URL(request.url());
  if (!['127.0.0.1:' + server.address().port].includes(url.host) && url.protocol !== 'data:' &&
      url.protocol !== 'blob:') {
    foreign.push(request.url());
  }
});
const page = await context.newPage();
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(error.message));

let failed = false;
let failures = 0;
async function check(name, body) {
  const start = Date.now();
  try {
    const note = await body();
    console.log(`ok   ${name} (${Date.now() - start} ms)${note ? ': ' + note : ''}`);
  } catch (error) {
    failed = true;
    console.log(`FAIL ${name}: ${error.message}`);
    const shot = path.join(os.tmpdir(), `pelmarix-web-failed-${++failures}.png`);
    await page.screenshot({ path: shot }).catch(() => {});
    console.log(`     the page: ${shot}; its error output:\n` +
                (await report()).stderr?.join('\n'));
  }
}
function fail(text) { throw new Error(text); }
async function report() { return page.evaluate(() => window.pelmarixPage || {}).catch(() => ({})); }
// Each visit a new document: an address that differs only after '#' would not load the page again.
let visits = 0;
async function open(address) {
  const url = new URL(origin + address);
  url.searchParams.set('visit', String(++visits));
  await page.goto(url.href);
  await page.waitForFunction(() => window.pelmarixPage && window.pelmarixPage.started, null,
                             { timeout: 30000 });
  // One game pixel per screen pixel, so the frame compares with the desktop's.
  await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    canvas.style.width = '640px';
    canvas.style.height = '480px';
  });
}
async function waitExit(timeout) {
  await page.waitForFunction(() => window.pelmarixPage.exitCode !== null, null, { timeout });
  return report();
}

// The share of pixels in the regions that match the golden frame (the browser decodes both).
async function titleMatch() {
  const shot = (await page.locator('#canvas').screenshot()).toString('base64');
  return page.evaluate(async ({ shot, golden, regions }) => {
    async function pixels(url) {
      const image = new Image();
      image.src = url;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = 640;
      c.height = 480;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, 640, 480);
      return g.getImageData(0, 0, 640, 480).data;
    }
    const a = await pixels('data:image/png;base64,' + shot);
    const b = await pixels('data:image/bmp;base64,' + golden);
    let same = 0, all = 0;
    for (const [x0, y0, x1, y1] of regions) {
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const i = (y * 640 + x) * 4;
          // The letters and the logo only: the bricks behind them move.
          if (b[i] + b[i + 1] + b[i + 2] <= 360) continue;
          all++;
          if (Math.abs(a[i] - b[i]) <= 8 && Math.abs(a[i + 1] - b[i + 1]) <= 8 &&
              Math.abs(a[i + 2] - b[i + 2]) <= 8) same++;
        }
      }
    }
    return same / all;
  }, { shot, golden: golden.toString('base64'), regions: titleRegions });
}
async function waitTitle(want, timeout) {
  const end = Date.now() + timeout;
  let fraction = 0;
  while (Date.now() < end) {
    fraction = await titleMatch();
    if (want ? fraction >= 0.97 : fraction < 0.5) return fraction;
    await page.waitForTimeout(100);
  }
  fail(`the frame ${want ? 'never matched' : 'kept matching'} the title (match ${fraction.toFixed(3)})`);
}
// Relative motion, as the game holds the pointer: at most 3 counts a step, as a hand moves.
// The browser's pointer position only makes the motion: it may leave the page while locked.
let pointerX = 320, pointerY = 240;
async function movePointerBy(dx, dy) {
  let x = pointerX, y = pointerY;
  while (dx !== 0 || dy !== 0) {
    const sx = Math.max(-3, Math.min(3, dx)), sy = Math.max(-3, Math.min(3, dy));
    x += sx; y += sy; dx -= sx; dy -= sy;
    await page.mouse.move(x, y);
  }
  pointerX = x;
  pointerY = y;
  await page.waitForTimeout(300);
}
async function clickHeld() {
  await page.mouse.down();
  await page.waitForTimeout(300);
  await page.mouse.up();
}
async function openOptions() {
  for (let attempt = 0; attempt < 3; attempt++) {
    await movePointerBy(-420, -300);
    await movePointerBy(150, 163);
    await clickHeld();
    try {
      await waitTitle(false, 3000);
      return;
    } catch (e) {}
  }
  fail('a click on Option did not leave the title');
}
async function readFile(file) {
  return page.evaluate((file) => {
    try { return new TextDecoder().decode(FS.readFile(file)); } catch (e) { return null; }
  }, file);
}
const settingsFile = '/home/web_user/.config/pelmarix/block.ini';

// A private copy of the Linux game: it keeps its files beside its binary.
function linuxCopy() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pelmarix-web-linux-'));
  fs.copyFileSync(path.join(linuxGame, 'pelmarix'), path.join(work, 'pelmarix'));
  fs.chmodSync(path.join(work, 'pelmarix'), 0o755);
  for (const folder of ['data', 'stage']) {
    fs.cpSync(path.join(linuxGame, folder), path.join(work, folder), { recursive: true });
  }
  return work;
}

// ---- the checks ----
let loadToTitle = 0;
let soundBefore = '';
await check('the title matches the desktop golden frame', async () => {
  const start = Date.now();
  await open('/?lang=en');
  const fraction = await waitTitle(true, 30000);
  loadToTitle = Date.now() - start;
  return `match ${fraction.toFixed(3)}, ${loadToTitle} ms from the address to the title`;
});

await check('the first key starts the sound and takes the mouse, a click opens the options, Esc brings the title back, T and the options keep the clock',
  async () => {
    // The first key or click of the player starts the sound (the browser's rule) and takes the
    // pointer lock the game asks for.
    const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                            Module.SDL2.audioContext.state);
    const before = await sound();
    if (before !== 'suspended' && before !== 'running') fail(`no sound is open (${before})`);
    await page.mouse.move(pointerX, pointerY);
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => document.pointerLockElement === document.getElementById('canvas'),
                               null, { timeout: 5000 });
    if ((await sound()) !== 'running') fail(`the sound is ${await sound()} after the first key`);
    soundBefore = before;
    await page.keyboard.press('t');
    await openOptions();
    await page.keyboard.press('Escape');
    await waitTitle(true, 30000);
    // The options screen saved block.ini; the page writes it back to IndexedDB.
    await page.waitForFunction(() => !Module.pelmarixPersistPending(), null, { timeout: 5000 });
    const text = await readFile(settingsFile);
    if (!text || !/^ShowTime=1\r?$/m.test(text)) fail('block.ini does not have the clock on:\n' + text);
    return `the sound was ${soundBefore} before the key, running after`;
  });

await check('the settings survive a reload, and a key\'s change once the page was hidden', async () => {
  await open('/?lang=en');
  let text = await readFile(settingsFile);
  if (!text || !/^ShowTime=1\r?$/m.test(text)) fail('block.ini after the reload:\n' + text);
  await waitTitle(true, 30000);
  // T again, and the player turns to another tab: block.ini is written as the page is hidden.
  await page.keyboard.press('Shift');
  await page.keyboard.press('t');
  await page.waitForTimeout(300);
  // (A headless browser never hides its page: the test calls what the page's visibilitychange
  // handler calls.)
  await page.evaluate(() => window.pelmarixPage.leave());
  await page.waitForFunction(() => !Module.pelmarixPersistPending(), null, { timeout: 5000 });
  await open('/?lang=en');
  text = await readFile(settingsFile);
  if (!text || !/^ShowTime=0\r?$/m.test(text)) fail('block.ini after leaving the page:\n' + text);
  return 'ShowTime read back from IndexedDB';
});

await check('a game starts and the computer plays it', async () => {
  await open('/?lang=en&play=2424v06&autoplay&seed=11&frames=600&dump=/tmp/state.txt');
  const r = await waitExit(60000);
  if (r.exitCode !== 0) fail(`status ${r.exitCode}`);
  const state = await readFile('/tmp/state.txt');
  if (!state) fail('no state was written');
  const score = /^score=(\d+)/m.exec(state);
  if (!score || Number(score[1]) <= 0) fail('no point was scored:\n' + state);
  // The same game on Linux ends in the same state.
  if (linuxGame) {
    const work = linuxCopy();
    const out = path.join(work, 'state.txt');
    execFileSync(path.join(work, 'pelmarix'), ['--headless', '--play', '2424v06', '--autoplay',
      '--seed', '11', '--frames', '600', '--dump-state', out], { env: { ...process.env, LANG: 'en_US.UTF-8' } });
    const linux = fs.readFileSync(out, 'utf8');
    fs.rmSync(work, { recursive: true, force: true });
    // The page adds the lines of its window (how it presents, when the first frame showed).
    const lines = new Set(state.split('\n'));
    const differ = linux.split('\n').filter((line) => !lines.has(line));
    if (differ.length > 0) fail('the state differs from the Linux game\'s in: ' + differ.join(', '));
    return `score ${score[1]}, state as on Linux`;
  }
  return `score ${score[1]}`;
});

await check('the kept game is offered for download and replays on Linux with the same hashes', async () => {
  // The page of the game above has ended; its kept recording is in the replay folder.
  await page.click('#kept');
  const links = page.locator('#keptItems a');
  if ((await links.count()) < 1) fail('no kept game is listed');
  const [download] = await Promise.all([page.waitForEvent('download'), links.first().click()]);
  const saved = path.join(os.tmpdir(), `pelmarix-web-kept-${process.pid}.rec`);
  await download.saveAs(saved);
  const name = download.suggestedFilename();
  await page.keyboard.press('Escape');
  if (!/\.rec$/.test(name)) fail('the download is named ' + name);
  if (!linuxGame) return name;
  const work = linuxCopy();
  try {
    execFileSync(path.join(work, 'pelmarix'), ['--headless', '--replay', saved],
                 { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    fail(`the Linux game refused ${name}: ${error.stderr}`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
    fs.rmSync(saved, { force: true });
  }
  return `${name} replayed on Linux`;
});

for (const name of fs.readdirSync(replayDir).filter((n) => n.endsWith('.rec')).sort()) {
  await check(`the recording ${name} replays with the hashes recorded on Linux`, async () => {
    await open(`/?check#watch=/recordings/${name}`);
    const r = await waitExit(120000);
    if (r.exitCode !== 0) fail(`status ${r.exitCode}: ${r.stderr.join(' / ')}`);
  });
}

async function drop(name, bytes) {
  await page.evaluate(({ name, data }) => {
    const raw = atob(data);
    const array = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) array[i] = raw.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([array], name));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, { name, data: Buffer.from(bytes).toString('base64') });
  await page.waitForFunction(() => window.pelmarixPage && window.pelmarixPage.started &&
                             window.pelmarixPage.watching, null, { timeout: 30000 });
}

await check('a dropped recording plays to its end in the window with matching hashes', async () => {
  await open('/?lang=en');
  const before = await readFile(settingsFile);
  await drop('miss.rec', fs.readFileSync(path.join(replayDir, 'miss.rec')));
  const r = await waitExit(120000);
  if (r.exitCode !== 0) fail(`status ${r.exitCode}: ${r.stderr.join(' / ')}`);
  const status = await page.textContent('#status');
  if (!/played to its end/.test(status)) fail('the page says: ' + status);
  if ((await readFile(settingsFile)) !== before) fail('watching changed block.ini');
  return status.trim();
});

await check('a damaged or foreign dropped file is refused with the desktop\'s message', async () => {
  const damaged = Buffer.from(fs.readFileSync(path.join(replayDir, 'miss.rec')));
  damaged[40] ^= 0x5a;
  const cases = [['garbage.rec', Buffer.from('this is not a recording\n')], ['damaged.rec', damaged]];
  const said = [];
  for (const [name, bytes] of cases) {
    await open('/?lang=en');
    const before = await page.evaluate(() => JSON.stringify(FS.readdir('/home/web_user/.local/share/pelmarix')));
    await drop(name, bytes);
    const r = await waitExit(60000);
    if (r.exitCode === 0) fail(`${name} was watched: ${r.stderr.join(' / ')}`);
    const status = await page.textContent('#status');
    const message = r.stderr.filter((l) => l.startsWith('pelmarix: ')).join('\n');
    if (!message || !status.includes(message.slice('pelmarix: '.length).split('\n')[0])) {
      fail(`the page does not say why: ${status}`);
    }
    // The desktop game says the same of the same file.
    if (linuxGame) {
      const work = linuxCopy();
      fs.writeFileSync(path.join(work, name), bytes);
      let desktop = '';
      try {
        execFileSync(path.join(work, 'pelmarix'), ['--headless', '--replay', path.join(work, name)],
                     { stdio: ['ignore', 'ignore', 'pipe'] });
      } catch (error) {
        desktop = error.stderr.toString().trim().split(path.join(work, name)).join('/watch/' + name);
      }
      fs.rmSync(work, { recursive: true, force: true });
      if (desktop !== message) fail(`the page says "${message}", the desktop "${desktop}"`);
    }
    const after = await page.evaluate(() => JSON.stringify(FS.readdir('/home/web_user/.local/share/pelmarix')));
    if (before !== after) fail('the player\'s files changed');
    said.push(status.split('\n')[0]);
  }
  return said.join(' | ');
});

// The paddle's "true" reflection rounds -speed * cos(angle) and -speed * sin(angle + pi): the C
// libraries differ in the last bit for some angles, which is harmless only while no rounding
// moves. Every reachable angle (tests/web/trig_inputs.cpp) with every speed up to kMaxSpeed.
const trigAt = process.argv.indexOf('--trig');
if (trigAt > 0) {
  await check('the paddle\'s sin and cos round alike in WebAssembly and on Linux', async () => {
    const [nativeProgram, wasmProgram] = process.argv.slice(trigAt + 1, trigAt + 3);
    const lists = [0, 1].map((i) => path.join(os.tmpdir(), `pelmarix-web-trig-${process.pid}-${i}.bin`));
    execFileSync(nativeProgram, ['--list', lists[0]]);
    execFileSync(process.execPath, [wasmProgram, '--list', lists[1]]);
    const [linux, wasm] = lists.map((file) => fs.readFileSync(file));
    lists.forEach((file) => fs.rmSync(file, { force: true }));
    if (linux.length !== wasm.length || linux.length % 20 !== 0) fail('the two list different angles');
    // Above the speed limit's diagonal (400 * sqrt 2, and the 2 a bounce adds) with room to spare.
    const kMaxSpeed = 1200;
    // nearbyint: to nearest, ties to even.
    const round = (x) => { const r = Math.round(x); return (r - x === 0.5 && r % 2 !== 0) ? r - 1 : r; };
    let differ = 0, moved = 0;
    const count = linux.length / 20;
    for (let i = 0; i < count; i++) {
      const at = i * 20;
      if (linux.compare(wasm, at, at + 20, at, at + 20) === 0) continue;
      if (linux.readUInt32LE(at) !== wasm.readUInt32LE(at)) fail(`angle ${i} differs itself`);
      differ++;
      for (const k of [4, 12]) {
        const x = linux.readDoubleLE(at + k), y = wasm.readDoubleLE(at + k);
        if (x === y) continue;
        for (let speed = 0; speed <= kMaxSpeed; speed++) {
          if (round(-speed * x) !== round(-speed * y)) {
            moved++;
            if (moved < 5) console.log(`     angle ${i}, speed ${speed}: ${-speed * x} / ${-speed * y}`);
          }
        }
      }
    }
    if (moved > 0) fail(`${moved} results round differently`);
    return `${count} angles; ${differ} differ in the last bit, none rounds differently`;
  });
}

await check('a second tab is refused while the game runs in the first', async () => {
  await open('/?lang=en');
  const second = await context.newPage();
  try {
    await second.goto(origin + '/?lang=en');
    await second.waitForFunction(() => window.pelmarixPage && window.pelmarixPage.refused, null,
                                 { timeout: 10000 });
    const status = await second.textContent('#status');
    if (!/already running/.test(status)) fail('the second tab says: ' + status);
    return status;
  } finally {
    await second.close();
  }
});

await check('no request went to another host', async () => {
  if (foreign.length > 0) fail(foreign.join(', '));
  if (pageErrors.length > 0) fail('page errors: ' + pageErrors.join(' / '));
  return `${served.length} requests, all to ${origin}`;
});

if (figuresAt > 0) await import('./figures.mjs').then((m) => m.measure({ page, origin, open, siteDir, linuxGame, loadToTitle }));

await browser.close();
server.close();
process.exit(failed ? 1 : 0);
