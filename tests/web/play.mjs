// Plays the browser build in Debian's chromium as a phone would: touch to start, drag the
// joystick, win the level with the game's own key, reload and find the next level, then start
// again with the network cut. Along the way: the server's encoding and cache headers, the
// manifest and its icons, the service worker, and a lost and restored WebGL context.
// Every wait is on the page's state query, never on a timer.
//
//   node play.mjs DIST_DIR [SCREENSHOT_DIR]

import { execFileSync, spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const [distDir, shotDir] = process.argv.slice(2);
if (!distDir || !fs.existsSync(path.join(distDir, "index.html"))) {
  console.error(`play.mjs: no index.html in ${distDir}`);
  process.exit(2);
}

const serveTool = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.py");

// The folder served by the page's own server on 127.0.0.1 (a free port unless one is given).
function serve(dir, port = 0) {
  const child = spawn("python3", [serveTool, "--quiet", "--port", String(port), dir],
    { stdio: ["ignore", "pipe", "inherit"] });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const found = out.match(/serving (http:\/\/127\.0\.0\.1:(\d+)\/)/);
      if (found) {
        resolve({ url: found[1], port: Number(found[2]), stop: () => { child.kill(); return exited; } });
      }
    });
    exited.then((code) => reject(new Error(`serve.py ended (${code}) before serving`)));
  });
}

// How many colours a grid over the canvas shows as it is on screen (a blank canvas shows one).
async function canvasColours(page) {
  const box = await page.locator("#canvas").boundingBox();
  const png = (await page.screenshot({ clip: box })).toString("base64");
  return page.evaluate(async (png) => {
    const picture = new Image();
    picture.src = "data:image/png;base64," + png;
    await picture.decode();
    const board = document.createElement("canvas");
    board.width = picture.naturalWidth;
    board.height = picture.naturalHeight;
    const context = board.getContext("2d");
    context.drawImage(picture, 0, 0);
    const seen = new Set();
    for (let y = 0; y < 32; ++y) {
      for (let x = 0; x < 32; ++x) {
        const [r, g, b] = context.getImageData(((x + 0.5) * board.width) / 32,
          ((y + 0.5) * board.height) / 32, 1, 1).data;
        seen.add(`${r >> 3},${g >> 3},${b >> 3}`);
      }
    }
    return seen.size;
  }, png);
}

function chromiumOnPath() {
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

const checks = [];
function check(ok, what) {
  checks.push({ ok, what });
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

// Waits until the page's state satisfies `predicate` (run in the page on each animation frame).
async function waitForState(page, what, predicate, arg, timeout = 60000) {
  const poll = `(() => {
    const state = window.ashgrove && window.ashgrove.state();
    return state && (${predicate.toString()})(state, ${JSON.stringify(arg ?? null)}) ? state : null;
  })()`;
  try {
    const handle = await page.waitForFunction(poll, null, { polling: "raf", timeout });
    return await handle.jsonValue();
  } catch (error) {
    const state = await page.evaluate(() => window.ashgrove && window.ashgrove.state());
    throw new Error(`waiting for ${what}: ${error.message}\nlast state: ${JSON.stringify(state)}`);
  }
}

// The state hash the repository pins for the pinned game, and the query that plays it.
const pinnedHash = fs.readFileSync(new URL("../pinned-state-hash.txt", import.meta.url), "utf8")
  .split("\n").find((line) => line && !line.startsWith("#"));
const pinnedQuery = "?bot=good&seed=1&level=1&seconds=60";

// A page's recording played by the desktop program, when the test knows where it is
// (ASHGROVE_EXE): its exit code, event lines and summary.
function replayOnDesktop(bytes, name) {
  const exe = process.env.ASHGROVE_EXE;
  if (!exe || !fs.existsSync(exe)) return null;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "ashgrove-web-")), name);
  fs.writeFileSync(file, Buffer.from(bytes));
  const run = spawnSync(exe, ["--replay", file], { encoding: "utf8" });
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  const lines = run.stdout.trim().split("\n");
  const summary = lines.length && lines[lines.length - 1].startsWith("{")
    ? JSON.parse(lines.pop()) : null;
  return { code: run.status, err: run.stderr, lines, summary };
}

async function screenshot(page, name) {
  if (!shotDir) return;
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, name) });
}

let server = await serve(path.resolve(distDir));
const url = server.url;
const executablePath = chromiumOnPath();
if (!executablePath) {
  console.error("play.mjs: no chromium on PATH");
  process.exit(2);
}
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
// Chromium's sandbox refuses to start as root; anyone else keeps it.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

// Playwright lets pages play sound without a gesture; a phone's browser does not, so neither
// does this one.
const ignoreDefaultArgs = ["--autoplay-policy=no-user-gesture-required"];
const browser = await chromium.launch({ executablePath, args, ignoreDefaultArgs, headless: true });
let failed = false;
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true,
  });
  // The page's audio contexts, so that the test can stand in for a phone that suspends one
  // itself (a call coming in).
  await context.addInitScript(() => {
    const Base = window.AudioContext;
    window.audioContexts = [];
    window.AudioContext = class extends Base {
      constructor(...options) {
        super(...options);
        window.audioContexts.push(this);
      }
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    // Browsers ask for /favicon.ico whatever the page says; a static host without one is fine.
    if (message.type() === "error" && !message.location().url.endsWith("/favicon.ico")) {
      errors.push(message.text());
    }
  });

  const responses = new Map();
  page.on("response", async (response) => {
    const name = new URL(response.url()).pathname.slice(1) || "index.html";
    if (!responses.has(name)) responses.set(name, await response.allHeaders());
  });

  await page.goto(url);
  const first = await waitForState(page, "the first frame", (s) => s.frames > 0);
  const firstFrameMs = await page.evaluate(() => window.ashgrove.firstFrameMs);
  const build = await page.evaluate(() => window.ashgrove.build);
  let raw = 0, zipped = 0;
  for (const file of fs.readdirSync(distDir).filter((f) => !f.endsWith(".gz")).sort()) {
    const size = fs.statSync(path.join(distDir, file)).size;
    const gz = fs.existsSync(path.join(distDir, file + ".gz"))
      ? fs.statSync(path.join(distDir, file + ".gz")).size : size;
    raw += size;
    zipped += gz;
    console.log(`page: ${file} ${size} bytes, ${gz} gzipped`);
  }
  console.log(`page: total ${raw} bytes, ${zipped} gzipped (build ${build})`);
  console.log(`first frame: ${firstFrameMs.toFixed(0)} ms after navigation`);

  // What the server sent: the big files gzipped and kept for good under the build's version,
  // the page itself asked for again on every visit.
  const wasm = responses.get("ashgrove.wasm") ?? {};
  check(wasm["content-encoding"] === "gzip" && wasm["content-type"] === "application/wasm",
    `the wasm comes as ${wasm["content-type"]} with Content-Encoding: ${wasm["content-encoding"]}`);
  const data = responses.get("ashgrove.data") ?? {};
  check(data["content-encoding"] === "gzip" && /immutable/.test(wasm["cache-control"]) &&
    /immutable/.test(data["cache-control"]),
    `the data file gzipped too, both cached as "${wasm["cache-control"]}"`);
  const html = responses.get("index.html") ?? {};
  check(html["cache-control"] === "no-cache" && html["content-encoding"] === "gzip",
    `the page itself is asked again every time ("${html["cache-control"]}")`);

  // Installable: the manifest names the app, a standalone portrait display and its icons, each
  // as large as it says.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return null;
    const answer = await fetch(link.href);
    const app = await answer.json();
    const icons = [];
    for (const icon of app.icons ?? []) {
      const picture = new Image();
      picture.src = new URL(icon.src, link.href).href;
      await picture.decode();
      icons.push({ sizes: icon.sizes, drawn: `${picture.naturalWidth}x${picture.naturalHeight}` });
    }
    return { type: answer.headers.get("content-type"), app, icons };
  });
  check(manifest !== null && manifest.type === "application/manifest+json" &&
    manifest.app.name === "Ashgrove" && manifest.app.short_name &&
    manifest.app.display === "standalone" && manifest.app.orientation === "portrait" &&
    manifest.app.background_color && manifest.app.theme_color,
    `the manifest is found: ${manifest && JSON.stringify({ ...manifest.app, icons: undefined })}`);
  const iconSizes = (manifest?.icons ?? []).map((i) => i.sizes);
  check(["192x192", "512x512"].every((size) => iconSizes.includes(size)) &&
    manifest.icons.every((i) => i.sizes === i.drawn),
    `the manifest lists its icons: ${JSON.stringify(manifest?.icons)}`);

  // Offline: after the first visit the service worker is active and holds this build's files
  // in a cache named after the build, the only one.
  const worker = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const active = registration.active;
    if (active.state !== "activated") {
      await new Promise((resolve) => active.addEventListener("statechange",
        () => active.state === "activated" && resolve()));
    }
    const names = await caches.keys();
    const held = await (await caches.open(names[0] ?? "none")).keys();
    return { state: active.state, names, held: held.map((r) => r.url.split("/").pop()) };
  });
  const wanted = ["index.html", "manifest.webmanifest", `ashgrove.wasm?v=${build}`,
    `ashgrove.data?v=${build}`, `ashgrove.js?v=${build}`];
  check(worker.state === "activated" && worker.names.join() === `ashgrove-${build}` &&
    wanted.every((file) => worker.held.includes(file)),
    `the service worker is ${worker.state}, its cache ${worker.names.join()} holds ${worker.held.join(", ")}`);
  check(first.canvas.width === 780 && first.canvas.height === 1688,
    `canvas drawn pixel for pixel at ratio 2 (${first.canvas.width}x${first.canvas.height})`);

  await waitForState(page, "the start panel", (s) => "StartPanel" in s.panels);
  await screenshot(page, "web-start.png");

  // Tap to start.
  const canvas = await page.locator("#canvas").boundingBox();
  const cx = canvas.x + canvas.width / 2;
  const cy = canvas.y + canvas.height * 0.6;
  await page.touchscreen.tap(cx, cy);
  const playing = await waitForState(page, "the game panel",
    (s) => s.gamePanel !== null && "GamePanel" in s.panels && !("StartPanel" in s.panels));
  check(playing.gamePanel.level === "LEVEL 1", `game panel reads "${playing.gamePanel.level}"`);
  // Browsers hold a page's sound back until a gesture; the first tap lets it play.
  const sounding = await waitForState(page, "the audio to run after the first tap",
    (s) => s.audio === "running");
  check(sounding.audio === "running", `the audio context is ${sounding.audio} after the first tap`);
  // A phone that suspends the sound itself needs a gesture to let it play again: every tap is
  // one. (Whether the first tap did it cannot be told here: Playwright's evaluations count as
  // the page's user activation, so a context made after the first of them may start running.)
  await page.evaluate(() => Promise.all(window.audioContexts.map((c) => c.suspend())));
  await waitForState(page, "the phone to suspend the audio", (s) => s.audio === "suspended");
  await page.touchscreen.tap(cx, cy);
  const again = await waitForState(page, "the audio to run after a later tap",
    (s) => s.audio === "running");
  check(again.audio === "running", `the audio context is ${again.audio} after a later tap`);

  // A lost WebGL context (a locked phone, a browser short of memory): the game plays on, and
  // when the context comes back the renderer makes its objects again and draws.
  const coloursBefore = await canvasColours(page);
  const canLose = await page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    window.loseContext = gl && gl.getExtension("WEBGL_lose_context");
    if (!window.loseContext) return false;
    window.loseContext.loseContext();
    return true;
  });
  check(canLose, "the page's context can be lost (WEBGL_lose_context)");
  const lost = await waitForState(page, "the lost context", (s) => s.contextLost);
  const lostLater = await waitForState(page, "frames without a context",
    (s, frames) => s.contextLost && s.frames >= frames + 10, lost.frames);
  const coloursLost = await canvasColours(page);
  check(lostLater.time > lost.time && coloursLost <= 2,
    `the game plays on without its context (${lostLater.frames - lost.frames} frames, ` +
    `the canvas shows ${coloursLost} colours)`);
  await page.evaluate(() => window.loseContext.restoreContext());
  const restored = await waitForState(page, "the context back and drawn",
    (s) => !s.contextLost && s.gpuRebuilds === 1 && s.drawCalls > 0);
  await waitForState(page, "frames drawn again", (s, frames) => s.frames >= frames + 3,
    restored.frames);
  const coloursAfter = await canvasColours(page);
  check(coloursAfter > 20 && coloursAfter >= coloursBefore / 2,
    `back with its context the game draws again: ${coloursAfter} colours ` +
    `(${coloursBefore} before the loss, ${restored.drawCalls} draw calls)`);

  // A hidden tab pauses the game and runs no frames; back in view it plays on from where it
  // stood, without playing the time it was away.
  const hide = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", {
        configurable: true,
        get: () => (hidden ? "hidden" : "visible"),
      });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  const animationFrames = (count) =>
    page.evaluate((count) => new Promise((resolve) => {
      const started = performance.now();
      const step = () => (--count > 0 ? requestAnimationFrame(step) : resolve(performance.now() - started));
      requestAnimationFrame(step);
    }), count);
  await hide(true);
  const paused = await waitForState(page, "the app pause", (s) => s.paused);
  const silent = await waitForState(page, "the audio to be suspended while hidden",
    (s) => s.audio === "suspended");
  check(silent.audio === "suspended", `the audio context is ${silent.audio} while the tab is hidden`);
  const awayMs = await animationFrames(30);
  const away = await page.evaluate(() => window.ashgrove.state());
  check(away.frames === paused.frames, `no frames while hidden (${paused.frames} then ${away.frames})`);
  await hide(false);
  const resumed = await waitForState(page, "the resume",
    (s, frames) => !s.paused && s.frames >= frames + 2, paused.frames);
  const back = await waitForState(page, "the audio to run again", (s) => s.audio === "running");
  check(back.audio === "running", `the audio context is ${back.audio} back in view`);
  check(resumed.time - paused.time < awayMs / 1000 / 2,
    `back in view after ${awayMs.toFixed(0)} ms the game moved on ` +
    `${((resumed.time - paused.time) * 1000).toFixed(0)} ms in ${resumed.frames - paused.frames} frames`);
  // The player comes back to the pause panel, game time standing, and P plays on.
  check(resumed.pausePanel && resumed.timeScale === 0,
    `back in view the pause panel is open and game time stands (scale ${resumed.timeScale})`);
  await page.keyboard.press("p");
  await waitForState(page, "the pause panel to close on P", (s) => !s.pausePanel && s.timeScale === 1);
  // A page that loses the focus keeps drawing, under the pause panel.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  const blurred = await waitForState(page, "the pause panel on a lost focus", (s) => s.pausePanel);
  await waitForState(page, "frames under the pause panel", (s, frames) => s.frames > frames + 2,
    blurred.frames);
  await page.keyboard.press("Escape");
  await waitForState(page, "the pause panel to close on Esc", (s) => !s.pausePanel);
  check(true, "a lost focus pauses the game and Esc plays on");

  // A main thread stalled for longer than the sound queued (a busy phone) runs the speaker dry;
  // the page then keeps more sound queued, never more than 160 ms.
  const flowing = await waitForState(page, "sound flowing again",
    (s, frames) => s.frames > frames + 30, blurred.frames);
  await page.evaluate(() => {
    const from = performance.now();
    while (performance.now() - from < 300);
  });
  const deeper = await waitForState(page, "the stall's underrun",
    (s, before) => s.audioUnderruns > before, flowing.audioUnderruns);
  check(deeper.audioQueueMs > 60 && deeper.audioQueueMs <= 160,
    `a stall of 300 ms ran the sound dry and the page now queues ${deeper.audioQueueMs} ms ` +
    `(underruns ${flowing.audioUnderruns} then ${deeper.audioUnderruns})`);

  // Drag the joystick upward and hold it until the player has walked; a second finger elsewhere
  // leaves the stick to the first, and lifting the first stops the player.
  const cdp = await context.newCDPSession(page);
  const fingers = new Map();
  const touch = (type, id, x, y) => {
    if (type === "touchEnd") fingers.delete(id);
    else fingers.set(id, { x, y, id, radiusX: 4, radiusY: 4, force: 1 });
    return cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...fingers.values()] });
  };
  const start = playing.player;
  if (start === null) throw new Error("the level has no player");
  await touch("touchStart", 1, cx, cy);
  for (let step = 1; step <= 6; ++step) await touch("touchMove", 1, cx, cy - step * 12);
  const walked = (s, from) =>
    s.player && Math.hypot(s.player.x - from.x, s.player.z - from.z) > 1.5;
  const moved = await waitForState(page, "the player to walk", walked, start);
  check(true, `player walked from (${start.x.toFixed(2)}, ${start.z.toFixed(2)}) ` +
    `to (${moved.player.x.toFixed(2)}, ${moved.player.z.toFixed(2)})`);
  await screenshot(page, "web-play.png");

  await touch("touchStart", 2, cx + 120, cy + 200);
  for (let step = 1; step <= 4; ++step) await touch("touchMove", 2, cx + 120 - step * 40, cy + 200);
  const further = await waitForState(page, "the player to walk on", walked, moved.player);
  const heading = (from, to) => {
    const x = to.x - from.x, z = to.z - from.z, length = Math.hypot(x, z);
    return { x: x / length, z: z / length };
  };
  const before = heading(start, moved.player);
  const after = heading(moved.player, further.player);
  check(before.x * after.x + before.z * after.z > 0.9,
    "a second finger leaves the joystick to the first (the heading holds)");

  await touch("touchEnd", 2);
  await touch("touchEnd", 1);
  await waitForState(page, "the player to stand", (s) => {
    const last = window.lastPlayer;
    window.lastPlayer = s.player;
    return last && s.player && s.player.x === last.x && s.player.z === last.z;
  });
  check(true, "the player stands once the finger lifts");

  // The game's own key wins the level; the next level is saved at once.
  await page.keyboard.press("a");
  await waitForState(page, "the success panel and the saved level",
    (s) => "SuccessPanel" in s.panels && s.savedLevel === 3);
  const saved = JSON.parse(await page.evaluate(() => localStorage.getItem("ashgrove.save")));
  check(saved.values.KEY_LEVEL.value === "3", `local storage holds level ${saved.values.KEY_LEVEL.value}`);
  const events = (await page.evaluate(() => localStorage.getItem("ashgrove.events")))
    .split("\n").filter((line) => line).map((line) => JSON.parse(line));
  const progression = events.filter((e) => e.event === "progression")
    .map((e) => `${e.status} ${e.level}`);
  check(progression.join(", ") === "Start 1, Complete 1",
    `the event log in local storage reads: ${progression.join(", ")}`);
  await screenshot(page, "web-success.png");

  await page.reload();
  await waitForState(page, "the start panel after reload", (s) => "StartPanel" in s.panels);
  await page.touchscreen.tap(cx, cy);
  const next = await waitForState(page, "the game panel after reload",
    (s) => s.gamePanel !== null && "GamePanel" in s.panels && !("StartPanel" in s.panels));
  check(next.gamePanel.level === "LEVEL 2", `after reload the game panel reads "${next.gamePanel.level}"`);

  // No network at all (the server gone too): a reload starts the game from the service
  // worker's cache, and a tap plays.
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  await server.stop();
  await context.setOffline(true);
  await page.reload();
  await waitForState(page, "the start panel with no network", (s) => "StartPanel" in s.panels);
  await page.touchscreen.tap(cx, cy);
  const offline = await waitForState(page, "the game panel with no network",
    (s) => s.gamePanel !== null && "GamePanel" in s.panels && !("StartPanel" in s.panels));
  check(controlled && offline.gamePanel.level === "LEVEL 2",
    `with the network cut a reload starts the game and a tap plays "${offline.gamePanel.level}"`);
  await context.setOffline(false);
  server = await serve(path.resolve(distDir), server.port);

  // A notched phone, 390 x 844 CSS pixels at ratio 3: the page reads the safe insets through
  // CSS, the game's screens keep inside them, and a finger on the pause button pauses.
  const notched = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const phone = await notched.newPage();
  phone.on("pageerror", (error) => errors.push(error.message));
  const phoneCdp = await notched.newCDPSession(phone);
  let insetsBy = "env(safe-area-inset-*)";
  try {
    await phoneCdp.send("Emulation.setSafeAreaInsetsOverride",
      { insets: { top: 47, right: 0, bottom: 34, left: 0 } });
  } catch {
    // A chromium that cannot stand in for a notch: the page's own CSS variables can.
    insetsBy = "the page's --safe-* variables";
    await phone.addInitScript(() => {
      document.addEventListener("DOMContentLoaded", () => {
        const style = document.createElement("style");
        style.textContent = ":root { --safe-top: 47px; --safe-bottom: 34px; }";
        document.head.append(style);
      });
    });
  }
  await phone.goto(url);
  await waitForState(phone, "the start panel on a notched phone", (s) => "StartPanel" in s.panels);
  const phoneCanvas = await phone.locator("#canvas").boundingBox();
  await phone.touchscreen.tap(phoneCanvas.x + phoneCanvas.width / 2,
    phoneCanvas.y + phoneCanvas.height * 0.6);
  await waitForState(phone, "the game panel on a notched phone",
    (s) => "GamePanel" in s.panels && !("StartPanel" in s.panels));
  const ui = await phone.evaluate(() => window.ashgrove.ui());
  check(ui.size[0] === 1170 && ui.size[1] === 2532 && ui.safe.join() === "141,0,102,0",
    `the game reads the safe insets (${insetsBy}): ${ui.safe.join(",")} of ${ui.size.join("x")}`);
  const outside = ui.elements.filter((e) => e.kind !== "image" &&
    (e.rect[0] < ui.safe[3] - 0.5 || e.rect[1] < ui.safe[0] - 0.5 ||
     e.rect[0] + e.rect[2] > ui.size[0] - ui.safe[1] + 0.5 ||
     e.rect[1] + e.rect[3] > ui.size[1] - ui.safe[2] + 0.5));
  check(outside.length === 0,
    `every button and text lies inside the safe area${outside.length ? ": " + outside.map((e) => e.name).join(", ") : ""}`);
  const pauseButton = ui.elements.find((e) => e.name === "PauseButton" && e.kind === "button");
  const cssSide = pauseButton ? Math.min(pauseButton.rect[2], pauseButton.rect[3]) / 3 : 0;
  check(cssSide >= 44, `the pause button is ${cssSide.toFixed(1)} CSS pixels across`);
  await screenshot(phone, "web-notched.png");
  const tapElement = (element) => phone.touchscreen.tap(
    phoneCanvas.x + (element.rect[0] + element.rect[2] / 2) / 3,
    phoneCanvas.y + (element.rect[1] + element.rect[3] / 2) / 3);
  await tapElement(pauseButton);
  await waitForState(phone, "the pause panel from its button", (s) => s.pausePanel && s.timeScale === 0);
  await screenshot(phone, "web-pause.png");
  const pausedUi = await phone.evaluate(() => window.ashgrove.ui());
  const resume = pausedUi.elements.find((e) => e.name === "ResumeButton");
  check(resume !== undefined && pausedUi.elements.some((e) => e.text === "VIBRATION"),
    "the pause panel shows RESUME and the VIBRATION switch");
  check(!pausedUi.elements.some((e) => e.name === "QuitButton"), "a page offers no QUIT");
  await tapElement(resume);
  await waitForState(phone, "the game to run on after RESUME", (s) => !s.pausePanel && s.timeScale === 1);
  check(true, "a finger on the pause button pauses and RESUME plays on");
  // The game played here by touch, with its pause, replays on the desktop to the same state.
  const phoneReplay = await phone.evaluate(() => Array.from(window.ashgrove.replay()));
  const phoneHash = (await phone.evaluate(() => window.ashgrove.state())).stateHash;
  const replayedPhone = replayOnDesktop(phoneReplay, "phone.replay");
  if (replayedPhone) {
    check(replayedPhone.code === 0 && replayedPhone.summary?.state_hash === phoneHash,
      `the phone's game (${phoneReplay.length} bytes) replays on the desktop to state_hash ` +
      `${replayedPhone.summary?.state_hash} (the page: ${phoneHash})${replayedPhone.err ? ": " + replayedPhone.err : ""}`);
  }
  await notched.close();

  // A computer's browser: a wide window shows a portrait column in its middle, and the mouse
  // works in the canvas's own pixels (the restart button in the top right corner restarts).
  const desk = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const deskPage = await desk.newPage();
  deskPage.on("pageerror", (error) => errors.push(error.message));
  await deskPage.goto(url);
  await waitForState(deskPage, "the start panel on a computer", (s) => "StartPanel" in s.panels);
  const column = await deskPage.locator("#canvas").boundingBox();
  check(column.x > 0 && Math.abs(column.width / column.height - 9 / 16) < 0.01,
    `a portrait column ${column.width.toFixed(0)}x${column.height.toFixed(0)} at x ${column.x.toFixed(0)}`);
  await deskPage.mouse.click(column.x + column.width / 2, column.y + column.height * 0.6);
  const deskPlaying = await waitForState(deskPage, "the game panel after a click",
    (s) => "GamePanel" in s.panels && !("StartPanel" in s.panels));
  await screenshot(deskPage, "web-computer.png");
  await deskPage.mouse.click(column.x + column.width * 0.85, column.y + column.height * 0.05);
  await waitForState(deskPage, "the restart button to restart the level",
    (s, frames) => "StartPanel" in s.panels && s.frames > frames, deskPlaying.frames);
  check(true, "the mouse pressed the restart button");
  // The safe insets are CSS the page reads only when the window changes, not every frame.
  await deskPage.evaluate(() => {
    const read = window.ashgrove.canvasSafeInsets;
    window.insetReads = 0;
    window.ashgrove.canvasSafeInsets = function () {
      ++window.insetReads;
      return read.call(this);
    };
  });
  const steady = await deskPage.evaluate(() => window.ashgrove.state().frames);
  await waitForState(deskPage, "30 frames", (s, frames) => s.frames > frames + 30, steady);
  const steadyReads = await deskPage.evaluate(() => window.insetReads);
  await deskPage.setViewportSize({ width: 900, height: 640 });
  const resized = await waitForState(deskPage, "the canvas to follow the window",
    (s) => s.canvas.height === 640);
  const resizedReads = await deskPage.evaluate(() => window.insetReads);
  const resizedUi = await deskPage.evaluate(() => window.ashgrove.ui());
  check(steadyReads === 0 && resizedReads >= 1 && resizedUi.size[1] === resized.canvas.height,
    `the safe insets read ${steadyReads} times in 30 frames, ${resizedReads} once the window ` +
    `changed; the game lays out ${resizedUi.size.join("x")}`);
  await desk.close();

  // The pinned game in the page: the bot plays at 1/60 s a frame as fast as it can and ends on
  // the state hash every desktop build ends on.
  const pinned = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const pinnedPage = await pinned.newPage();
  pinnedPage.on("pageerror", (error) => errors.push(error.message));
  const pinnedStarted = Date.now();
  await pinnedPage.goto(url + pinnedQuery);
  const played = await waitForState(pinnedPage, "the pinned game to play 60 s",
    (s) => s.test && s.test.done, null, 600000);
  console.log(`pinned game: ${played.frames} frames in ${Date.now() - pinnedStarted} ms`);
  check(played.frames === 3600 && played.stateHash === pinnedHash,
    `the pinned game (${pinnedQuery}) ends on state_hash ${played.stateHash} after ` +
    `${played.frames} frames; tests/pinned-state-hash.txt holds ${pinnedHash}`);
  if (played.stateHash !== pinnedHash) {
    console.log("     The page parts from the desktop builds, or seeded games changed: see the message of\n" +
      "     tests/e2e/PinnedGameTest.cpp. Add &hashEvery=60 to the query and read state().test.hashes\n" +
      "     beside the desktop's --hash-every 60 to find the first frame where they part.");
  }
  const pinnedReplay = await pinnedPage.evaluate(() => Array.from(window.ashgrove.replay()));
  const replayedPinned = replayOnDesktop(pinnedReplay, "pinned.replay");
  if (replayedPinned) {
    check(replayedPinned.code === 0 && replayedPinned.summary?.state_hash === pinnedHash &&
      replayedPinned.lines.join("\n") === played.test.lines.join("\n"),
      `its recording replays on the desktop with the page's ${played.test.lines.length} event ` +
      `lines and state_hash ${replayedPinned.summary?.state_hash}`);
  }
  await pinned.close();

  check(errors.length === 0, `no page errors${errors.length ? ": " + errors.join(" | ") : ""}`);
} catch (error) {
  console.error(error.message);
  failed = true;
} finally {
  await browser.close();
}

// A browser without WebGL 2 is told why the game cannot start.
const plain = await chromium.launch({ executablePath, args: [...args, "--disable-webgl"] });
try {
  const page = await plain.newPage();
  await page.goto(url);
  const status = page.locator("#status");
  await status.filter({ hasText: "could not start" }).waitFor({ timeout: 30000 });
  check((await status.textContent()).includes("WebGL 2"), `without WebGL: "${await status.textContent()}"`);
} catch (error) {
  console.error(error.message);
  failed = true;
} finally {
  await plain.close();
  await server.stop();
}

if (failed || checks.some((c) => !c.ok)) process.exit(1);
console.log("browser test passed");
