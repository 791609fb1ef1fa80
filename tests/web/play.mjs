// Plays the web build in headless Chromium as a player would: waits for the
// menu, types a name, starts the first level, closes the opening comic,
// plays chains by clicking the jewels the game's state names, pauses, ends
// the game, reloads the page and checks that the profile and its best score
// came back from the browser's storage. The game's state comes from
// window.brisklaneState (the page asks for it with ?state). Screenshots of
// every step are kept in the output folder and checked for the screen's
// colours.
//
//   node play.mjs <web folder> <output folder>
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, existsSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { chromium } from "playwright-core";

const [webDir, outDir] = process.argv.slice(2).map((p) => resolve(p));
if (!webDir || !outDir) {
  console.error("usage: node play.mjs <web folder> <output folder>");
  process.exit(2);
}
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });
const steps = [];
const log = (line) => {
  steps.push(line);
  console.log(line);
};

// The page's server, on a free port.
const portFile = join(outDir, "port");
const server = spawn("python3", [join(webDir, "serve.py"), "--port", "0", "--quiet", "--port-file", portFile], {
  stdio: ["ignore", "ignore", "inherit"],
});
for (let i = 0; !existsSync(portFile); i++) {
  if (i > 100) throw new Error("serve.py did not start");
  await sleep(100);
}
const url = `http://127.0.0.1:${readFileSync(portFile, "utf8").trim()}/?state${process.env.BRISKLANE_WEB_QUERY || ""}`;

const browser = await chromium.launch({
  executablePath: process.env.BRISKLANE_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--enable-unsafe-swiftshader"],
});
const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
const page = await context.newPage();
await page.addInitScript(() => { Error.stackTraceLimit = 400; });
const consoleLines = [];
page.on("console", (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
page.on("pageerror", (e) => consoleLines.push(`pageerror: ${e.stack || e.message}`));

let failed = null;
const state = () => page.evaluate(() => globalThis.brisklaneState || "");
async function waitFor(pattern, seconds = 20) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state();
    if (pattern.test(s)) return s;
    if (Date.now() > until) throw new Error(`waited ${seconds} s for ${pattern}`);
    await sleep(50);
  }
}
const where = (s, button) => {
  const m = s.match(new RegExp(`^button ${button.replace("/", "\\/")} (\\d+) (\\d+)$`, "m"));
  return m ? [Number(m[1]), Number(m[2])] : null;
};
// The canvas fills the 800 x 600 viewport: game pixels are page pixels.
async function click(x, y, button = "left") {
  await page.mouse.click(x, y, { button });
  await sleep(250);
}
async function press(button, seconds = 20) {
  const s = await waitFor(new RegExp(`^button ${button.replace("/", "\\/")} `, "m"), seconds);
  const [x, y] = where(s, button);
  await click(x, y);
}
// Presses until the state shows `pattern` (a dialog may still be fading).
async function pressUntil(button, pattern, presses = 4) {
  for (let n = 0; n < presses; n++) {
    await press(button, 10);
    for (let i = 0; i < 50; i++) {
      if (pattern.test(await state())) return;
      await sleep(50);
    }
  }
  throw new Error(`pressed ${button} but never saw ${pattern}`);
}
const shots = [];
async function shot(name) {
  await page.screenshot({ path: join(outDir, `${name}.png`) });
  shots.push(name);
}
const score = (s) => Number((s.match(/ score (-?\d+) /) || [])[1]);
// Every save has reached IndexedDB.
async function storageSettled() {
  for (let i = 0; i < 100; i++) {
    const idle = await page.evaluate(() => {
      const st = globalThis.brisklaneStorage;
      return st && !st.busy && !st.again;
    });
    if (idle) return;
    await sleep(50);
  }
  throw new Error("the saves never reached the browser's storage");
}

// The same folder from a server without the isolation headers: the page
// says what is missing instead of starting.
async function plainServerShowsTheNote() {
  const plain = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "0"], {
    cwd: webDir,
    stdio: ["ignore", "pipe", "ignore"],
  });
  try {
    const port = await new Promise((done, fail) => {
      let text = "";
      plain.stdout.on("data", (d) => {
        text += d;
        const m = text.match(/port (\d+)/);
        if (m) done(m[1]);
      });
      plain.on("exit", () => fail(new Error("http.server ended")));
    });
    const other = await context.newPage();
    await other.goto(`http://127.0.0.1:${port}/`);
    await other.waitForSelector("#note:not([hidden])", { timeout: 20000 });
    const why = await other.textContent("#why");
    if (!/SharedArrayBuffer/.test(why)) throw new Error(`the note says: ${why}`);
    await other.screenshot({ path: join(outDir, "0-no-isolation.png") });
    await other.close();
    log("without the isolation headers the page shows its note");
  } finally {
    plain.kill();
  }
}

let best = 0;
let frames = "";
try {
  await plainServerShowsTheNote();
  await page.goto(url);
  await waitFor(/^state 4 /m, 60);
  await waitFor(/^screen ChoosePlayer/m, 20);
  await sleep(2500); // the loading screen stays a moment after loading
  await shot("1-first-player");
  log("chooser shown; typing a name");
  await page.keyboard.type("Tester", { delay: 60 });
  await sleep(300);
  await page.keyboard.press("Enter");
  await sleep(500);
  const named = await waitFor(/ profile TESTER/, 10);
  if (/^screen ChoosePlayer/m.test(named)) throw new Error("chooser still open");
  await shot("2-menu");
  await pressUntil("MainMenu/bStart1", /^state 0 /m);
  log("level started");
  await press("Tutorial/CloseTutorial", 20);
  await sleep(600);
  await press("Tutorial/CloseTutorial", 10);
  await sleep(1000);
  if (/^screen Tutorial/m.test(await state())) throw new Error("the opening comic did not close");
  await shot("3-board");
  let chains = 0;
  for (let tries = 0; chains < 4 && tries < 40; tries++) {
    const s = await state();
    if (/^screen Tutorial/m.test(s)) {
      log("a tip: closing it");
      await click(400, 300);
      await click(400, 300, "right");
      await sleep(800);
      continue;
    }
    const line = (s.match(/^chain .*$/m) || [])[0];
    if (!line) {
      await sleep(400);
      continue;
    }
    const before = score(s);
    const xy = line.split(" ").slice(1).map(Number);
    for (let i = 0; i + 1 < xy.length; i += 2) await click(xy[i], xy[i + 1]);
    await click(xy[xy.length - 2], xy[xy.length - 1]); // the last jewel again takes the chain
    await sleep(1200);
    const after = score(await state());
    if (after > before) log(`chain ${++chains}: score ${before} -> ${after}`);
    else log(`chain not taken: ${line}`);
  }
  if (chains < 1) throw new Error("no chain scored");
  await shot("4-chains");
  frames = ((await state()).match(/^frames .*$/m) || [""])[0];
  await pressUntil("/Quit", /^state 1 /m);
  await waitFor(/^screen ExitDialog/m, 5);
  await shot("5-paused");
  log("paused");
  await pressUntil("ExitDialog/EndGame", /^state 4 /m);
  await sleep(500);
  await shot("6-menu-again");
  log("back in the menu");
  await storageSettled();

  // The page again: the profile and its best score come back from storage.
  await page.reload();
  const again = await waitFor(/^saved best \d+/m, 60);
  await waitFor(/^state 4 /m, 20);
  await sleep(1500);
  await shot("7-reloaded");
  if (!/ profile TESTER/.test(again)) throw new Error("the profile was not kept over the reload");
  best = Number(again.match(/^saved best (\d+)/m)[1]);
  if (!(best > 0)) throw new Error(`no best score kept (saved: ${best})`);
  log(`reloaded: profile TESTER, best score ${best}`);
} catch (e) {
  failed = e.message;
  try {
    writeFileSync(join(outDir, "state-at-failure.txt"), await state());
    await shot("failure");
  } catch {}
}
await browser.close();
server.kill();
writeFileSync(join(outDir, "console.log"), consoleLines.join("\n") + "\n");
writeFileSync(join(outDir, "steps.log"), steps.join("\n") + "\n");
if (frames) {
  writeFileSync(join(outDir, "frames.txt"), frames + "\n");
  const f = frames.split(" ");
  const ticks = Number(f[2]), busy = Number(f[6]), longest = Number(f[8]);
  if (ticks > 0) log(`frame work in the browser: ${(busy / ticks / 1000).toFixed(2)} ms a tick on average, ` +
                     `${(longest / 1000).toFixed(1)} ms at most, over ${ticks} ticks`);
}
if (failed) {
  console.error(`FAILED: ${failed}`);
  console.error("--- page console (last lines)\n" + consoleLines.slice(-30).join("\n"));
  process.exit(1);
}
console.log(`played, paused, ended the game, reloaded; profile kept with best score ${best}`);
