// The web page's figures (test-web.sh --figures): the transfer size compressed, the time from
// the address to the title, the CPU of the browser beside the desktop game in a window, and
// the frames shown over a minute of play. Prints one line per figure.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const tick = 100;  // clock ticks a second in /proc/PID/stat (USER_HZ on Linux)

function parents() {
  const map = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      map.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) {}
  }
  return map;
}
// The processes below ours whose command line names the kind (renderer, gpu-process).
function browserProcesses(kind) {
  const map = parents();
  const mine = [];
  for (const pid of map.keys()) {
    let p = pid;
    while (p > 1 && p !== process.pid) p = map.get(p) || 0;
    if (p !== process.pid) continue;
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(`--type=${kind}`)) mine.push(pid);
    } catch (e) {}
  }
  return mine;
}
function cpuTicks(pids) {
  let sum = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += Number(fields[11]) + Number(fields[12]);
    } catch (e) {}
  }
  return sum;
}
async function cpuShare(pidsOf, seconds) {
  const pids = pidsOf();
  const before = cpuTicks(pids);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (cpuTicks(pids) - before) / tick / seconds;
}
const percent = (share) => `${(share * 100).toFixed(1)} %`;

// The desktop game in a window of an X server of its own, at the title or in play.
async function desktopShare(linuxGame, args, seconds) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pelmarix-web-desktop-'));
  for (const item of ['pelmarix', 'data', 'stage', 'music', 'wall']) {
    fs.cpSync(path.join(linuxGame, item), path.join(work, item), { recursive: true });
  }
  const runtime = path.join(work, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve) => xvfb.stdio[3].once('data', (d) => resolve(String(d).trim())));
  const game = spawn(path.join(work, 'pelmarix'), ['--window', ...args], {
    env: { ...process.env, DISPLAY: `:${display}`, XDG_RUNTIME_DIR: runtime, LANG: 'en_US.UTF-8',
           SDL_AUDIODRIVER: 'dummy' },
    stdio: 'ignore',
  });
  await new Promise((r) => setTimeout(r, 4000));
  const share = await cpuShare(() => [game.pid], seconds);
  game.kill();
  xvfb.kill();
  await new Promise((r) => setTimeout(r, 500));
  fs.rmSync(work, { recursive: true, force: true });
  return share;
}

export async function measure({ page, open, siteDir, linuxGame, loadToTitle }) {
  // Transfer size: every file the page loads, compressed as a server would send it.
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of ['index.html', 'page.js', 'page.css', 'pelmarix.js', 'pelmarix.wasm', 'pelmarix.data']) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;
  }
  const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
  console.log(`figure transfer: ${mb(raw)} raw, ${mb(gzip)} gzip -9, ${mb(brotli)} brotli -q 11`);
  for (const name of ['pelmarix.wasm', 'pelmarix.data', 'pelmarix.js']) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    console.log(`figure   ${name}: ${mb(bytes.length)} raw, ${mb(zlib.gzipSync(bytes, { level: 9 }).length)} gzip`);
  }

  // Load: to the game's first frame, and to the title as the golden frame shows it (after its
  // opening animation).
  const start = Date.now();
  await open('/?lang=en');
  const started = Date.now() - start;
  console.log(`figure load: ${started} ms from the address to the running game; ${loadToTitle} ms to the title matching the golden frame`);

  // CPU at the title and in play, the browser's renderer (and its GPU process, which composites)
  // beside the desktop game in an Xvfb window.
  const seconds = 20;
  const titleRenderer = await cpuShare(() => browserProcesses('renderer'), seconds);
  const titleGpu = await cpuShare(() => browserProcesses('gpu-process'), seconds);
  await open('/?lang=en&play=2424v06&autoplay&seed=7');
  await page.waitForTimeout(2000);
  const playRenderer = await cpuShare(() => browserProcesses('renderer'), seconds);
  const playGpu = await cpuShare(() => browserProcesses('gpu-process'), seconds);
  const desktopTitle = await desktopShare(linuxGame, [], seconds);
  const desktopPlay = await desktopShare(linuxGame, ['--play', '2424v06', '--autoplay', '--seed', '7'], seconds);
  console.log(`figure cpu title: renderer ${percent(titleRenderer)} (+ gpu process ${percent(titleGpu)}), desktop window ${percent(desktopTitle)}, ratio ${(titleRenderer / desktopTitle).toFixed(2)}`);
  console.log(`figure cpu play: renderer ${percent(playRenderer)} (+ gpu process ${percent(playGpu)}), desktop window ${percent(desktopPlay)}, ratio ${(playRenderer / desktopPlay).toFixed(2)}`);

  // A minute of play: how many frames the game presented, and how many display frames
  // (requestAnimationFrame) showed no new one or came late.
  await open('/?lang=en&play=2424v06&autoplay&seed=7');
  await page.waitForTimeout(2000);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const gl = document.getElementById('canvas').getContext('webgl2') ||
               document.getElementById('canvas').getContext('webgl');
    let draws = 0;
    for (const name of ['drawArrays', 'drawElements']) {
      const original = gl[name].bind(gl);
      gl[name] = (...a) => { draws++; return original(...a); };
    }
    let ticks = 0, stale = 0, late = 0, last = performance.now(), seen = 0;
    const end = last + 60000;
    function step(now) {
      ticks++;
      if (draws === seen) stale++;
      seen = draws;
      if (now - last > 1.5 * (1000 / 60)) late++;
      last = now;
      if (now < end) requestAnimationFrame(step);
      else resolve({ ticks, stale, late, draws });
    }
    requestAnimationFrame(step);
  }));
  console.log(`figure frames: ${frames.draws} game frames presented in 60 s (${(frames.draws / 60).toFixed(1)} a second), ` +
              `${frames.ticks} display frames, ${frames.stale} with no new game frame, ${frames.late} late by more than half a frame`);
}
