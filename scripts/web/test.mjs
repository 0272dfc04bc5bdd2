// The browser build played in a real headless Chromium on a phone's screen, by touch:
//   node test.mjs SITE [SCREENSHOTS]
// A fresh profile loads the page; a tap on New game starts Level1, one finger holds the
// joystick to the right while another taps jump, and the game's state (Module.gemhopState)
// must show the hero ran and left the ground; hiding the tab must pause. The copy to IndexedDB
// is held back from New game on and the page closed at once: the next page must still find the
// progress New game wrote, and so must a reload whose localStorage copy is damaged. Prints the sizes, the time to the title's first frame, and writes screenshots.
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const [site, shots = join(site, "..", "screenshots")] = process.argv.slice(2);
mkdirSync(shots, { recursive: true });
const fail = (why) => { throw new Error(why); };

function findChromium() {
  if (process.env.GEMHOP_CHROMIUM) return process.env.GEMHOP_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch {}
  }
  fail("no Chromium on PATH (set GEMHOP_CHROMIUM to its path)");
}

for (const f of ["gemhop.wasm", "gemhop.data", "gemhop.js"]) {
  const body = readFileSync(join(site, f));
  console.log(`${f}: ${(body.length / 1e6).toFixed(2)} MB, ${(gzipSync(body, { level: 9 }).length / 1e6).toFixed(2)} MB compressed`);
}

const server = spawn(process.execPath, [join(dirname(fileURLToPath(import.meta.url)), "serve.mjs"), site, "0"],
                     { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => server.stdout.once("data", (d) => ok(d.toString().trim())));
const profile = mkdtempSync(join(tmpdir(), "gemhop-browser-"));
// No network but the page's own, and software WebGL.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader"],
  viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
const errors = [];
try {
  let page = context.pages()[0] || await context.newPage();
  const messages = [];
  const watch = (p) => {
    p.on("pageerror", (e) => errors.push(e.stack || e.message));
    p.on("console", (m) => messages.push(m.text()));
  };
  watch(page);
  const state = () => page.evaluate(() => Module.gemhopState());
  const inScene = (name) => page.waitForFunction(
    (n) => window.Module && Module.gemhopState && Module.gemhopState().scene === n,
    name, { timeout: 60000, polling: 100 });
  const widget = async (path) => (await page.evaluate((p) => Module.gemhopWidget(p), path)) ||
                                 fail(`no widget ${path}`);
  const hero = (s) => s.objects.find((o) => o.components.some((c) => c.type === "PlayerController"));
  const stored = (s, key) => (s.store || []).find((e) => e.key === key);

  // The time from the page's start to the first frame the title draws.
  await page.goto(url);
  const firstFrame = await page.waitForFunction(() => {
    const ok = window.Module && Module.gemhopState && Module.gemhopState().frame > 0;
    return ok && performance.now();
  }, null, { timeout: 60000, polling: "raf" });
  console.log(`title's first frame: ${Math.round(await firstFrame.jsonValue())} ms after the page's start`);
  let s = await state();
  if (s.scene !== "Title") fail(`the page opened ${s.scene}, not Title`);
  if (stored(s, "Lifes")) fail("a fresh profile already has progress");
  await page.waitForTimeout(1500);  // the title's fade
  await page.screenshot({ path: join(shots, "title.png") });

  // From here on no copy to IndexedDB finishes, as when the tab is killed during one.
  await page.evaluate(() => { FS.syncfs = (populate, done) => { if (populate) done(null); }; });

  // New game by touch.
  const newGame = await widget("canvas/menu/newGame");
  await page.touchscreen.tap(newGame.x + newGame.w / 2, newGame.y + newGame.h / 2);
  await inScene("Level1");
  await page.waitForTimeout(1500);  // the level's fade in
  // A character's welcome may hold the hero: its pages are tapped through, as a player does.
  for (let page_ = 0; page_ < 10; ++page_) {
    const next = (await state()).objects.find((o) => o.activeInHierarchy &&
      /^canvas\/[^/]+(\/.*)?\/next$/.test(o.path) && o.components.some((c) => c.type === "Button"));
    if (!next) break;
    const at = await widget(next.path);
    await page.touchscreen.tap(at.x + at.w / 2, at.y + at.h / 2);
    await page.waitForTimeout(700);
  }
  await page.waitForTimeout(500);
  s = await state();
  if (stored(s, "Lifes")?.value !== 4) fail("New game did not store 4 lives");
  const start = hero(s).position;

  // One finger holds the joystick to the right; meanwhile a second one taps jump.
  const cdp = await context.newCDPSession(page);
  const stick = await widget("canvas/joystick");
  const jump = await widget("canvas/jumpButton");
  const stickAt = { x: stick.x + stick.w / 2, y: stick.y + stick.h / 2, id: 0 };
  const jumpAt = { x: jump.x + jump.w / 2, y: jump.y + jump.h / 2, id: 1 };
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  await touch("touchStart", [stickAt]);
  const pushed = { ...stickAt, x: stickAt.x + stick.w * 0.45 };
  await touch("touchMove", [pushed]);
  await page.waitForTimeout(500);
  await touch("touchStart", [pushed, jumpAt]);
  let highest = start[1], leftGround = false;
  for (let i = 0; i < 8; ++i) {
    await page.waitForTimeout(60);
    const h = hero(await state());
    highest = Math.max(highest, h.position[1]);
    const pc = h.components.find((c) => c.type === "PlayerController");
    if (pc.fields._isGrounded === false) leftGround = true;
    if (i === 2) await touch("touchEnd", [pushed]);  // the jump finger lifts; the stick stays
  }
  await page.waitForTimeout(800);
  await page.screenshot({ path: join(shots, "level1.png") });
  await touch("touchEnd", []);
  s = await state();
  const moved = hero(s).position[0] - start[0];
  console.log(`the hero ran ${moved.toFixed(2)} m and rose ${(highest - start[1]).toFixed(2)} m`);
  if (!(moved > 2)) fail(`the joystick moved the hero only ${moved} m`);
  if (!leftGround || !(highest > start[1] + 0.5)) fail("the jump button did not make the hero jump");

  // A tab put in the background pauses the game, as a window losing focus does.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForTimeout(300);
  if ((await state()).timeScale !== 0) fail("hiding the tab did not pause the game");
  console.log("a hidden tab pauses the game");

  // The page closes at once, its copy to IndexedDB never done: the localStorage copy holds
  // what New game wrote.
  const kept = async (why) => {
    await inScene("Title");
    s = await state();
    if (stored(s, "Lifes")?.value !== 4 || stored(s, "Gems")?.value === undefined)
      fail(`the progress was lost ${why}`);
  };
  await page.close();
  page = await context.newPage();
  watch(page);
  await page.goto(url);
  await kept("when the page closed during its copy to IndexedDB");
  if (!messages.some((m) => /progress\.db restored from localStorage/.test(m)))
    fail("the progress did not come from localStorage");
  console.log("progress kept by localStorage when the copy to IndexedDB did not finish");

  // Once IndexedDB holds it, a damaged localStorage copy gives way to it.
  await page.evaluate(() => Module.gemhopPersist());
  await page.waitForFunction(() => !Module.persisting && Module.persisted > 0, null, { timeout: 10000 });
  await page.evaluate(() => {
    for (const key of Object.keys(localStorage))
      if (key.endsWith("/progress.db")) {  // newer, but not what its checksum says
        const copy = JSON.parse(localStorage.getItem(key));
        copy.sequence += 100;
        copy.data = copy.data.slice(4);
        localStorage.setItem(key, JSON.stringify(copy));
      }
  });
  messages.length = 0;
  await page.reload();
  await kept("on reload with a damaged localStorage copy");
  if (messages.some((m) => /restored from localStorage/.test(m)))
    fail("a damaged localStorage copy was restored");
  console.log("progress kept by IndexedDB when the localStorage copy is damaged");

  // Quit cannot close a page: the game stops and says so.
  await page.waitForTimeout(1500);
  const quit = await widget("canvas/menu/quit");
  await page.touchscreen.tap(quit.x + quit.w / 2, quit.y + quit.h / 2);
  await page.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  if (errors.length) fail("the page reported errors:\n" + errors.join("\n"));
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log("browser test passed");
