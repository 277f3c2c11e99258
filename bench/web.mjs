// The web build's figures in Debian's headless Chromium (software rendering, as this machine has):
// what a first visit downloads (raw and compressed), how soon the loading screen and the menu show,
// and the frame time of a battle of 100 and 300 characters, measured with the browser's own
// animation-frame timing and with the game's own cost per frame.
//
//   node bench/web.mjs            (after scripts/web build; tests/web's npm install gives puppeteer)
//
// VELMORA_WEB_SITE the site folder (default build/web/site); CHROMIUM the browser; VELMORA_BENCH_SECONDS
// the seconds of frames measured per crowd (default 8).
import { existsSync, readdirSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(join(root, "tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const { startStaticServer } = await import(join(root, "tests/web/server.mjs"));
const site = process.env.VELMORA_WEB_SITE || join(root, "build/web/site");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const seconds = Number(process.env.VELMORA_BENCH_SECONDS || 8);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
if (!existsSync(join(site, "index.html"))) throw new Error(`no web build in ${site}`);

// The first visit fetches every file of the site but the compressed copies.
let raw = 0, compressed = 0;
const rows = [];
for (const name of readdirSync(site)) {
  if (name.endsWith(".gz")) continue;
  const size = statSync(join(site, name)).size;
  const gz = existsSync(join(site, name + ".gz")) ? statSync(join(site, name + ".gz")).size : size;
  raw += size;
  compressed += gz;
  rows.push([name, size, gz]);
}
const mb = (n) => (n / 1048576).toFixed(2);
console.log("download of a first visit (raw / gzip -9, MB):");
for (const [name, size, gz] of rows.sort((a, b) => b[1] - a[1])) console.log(`  ${name.padEnd(36)} ${mb(size).padStart(6)} / ${mb(gz)}`);
console.log(`  ${"total".padEnd(36)} ${mb(raw).padStart(6)} / ${mb(compressed)}  (budget 8 MB compressed)`);

const server = await startStaticServer(site);
const args = ["--headless=new", "--mute-audio", "--enable-unsafe-swiftshader", "--use-angle=swiftshader"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const PHONE = { width: 390, height: 844, deviceScaleFactor: Number(process.env.VELMORA_BENCH_DPR || 3), isMobile: true,
  hasTouch: true };
const extra = process.env.VELMORA_BENCH_QUERY || "";

async function probe(page) {
  return page.evaluate(() => window.velmoraStarted
    ? JSON.parse(Module.ccall("VelmoraWebProbe", "string", ["string"], ["PlayButton"])) : null);
}

async function waitFor(page, test, limit) {
  const end = Date.now() + limit * 1000;
  while (Date.now() < end) {
    const s = await probe(page).catch(() => null);
    if (s && test(s)) return s;
    await sleep(100);
  }
  throw new Error("timed out");
}

try {
  // Start-up: the page's first paint (the loading screen) and the menu, from the first byte.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    const t0 = Date.now();
    await page.goto(server.url, { waitUntil: "load" });
    const paint = await page.evaluate(() => new Promise((done) => {
      const nav = performance.getEntriesByType("navigation")[0];
      const report = (entries) => {
        const first = entries.find((e) => e.name === "first-contentful-paint") || entries[0];
        done({ loading: first ? first.startTime - nav.responseStart : -1 });
      };
      new PerformanceObserver((list) => report(list.getEntries())).observe({ type: "paint", buffered: true });
      setTimeout(() => report(performance.getEntriesByType("paint")), 3000);
    }));
    await waitFor(page, (s) => s.scene === "MenuScene", 60);
    console.log(`start-up: loading screen ${paint.loading.toFixed(0)} ms after the first byte (budget 1000), ` +
      `menu after ${((Date.now() - t0) / 1000).toFixed(2)} s (the start-up waits for remote configuration)`);
    await context.close();
  }
  const runs = [];
  for (const crowd of (process.env.VELMORA_BENCH_CROWDS || "100,300").split(",").map(Number)) {
    runs.push({ crowd, query: extra, label: "the page's default (the device's ratio, lowered while frames are slow)" });
    runs.push({ crowd, query: `${extra}&scale=device`, label: `the device's pixel ratio ${PHONE.deviceScaleFactor} (?scale=device)` });
    runs.push({ crowd, query: `${extra}&scale=1.5`, label: "pixel ratio 1.5 (?scale=1.5)" });
  }
  for (const { crowd, query, label } of runs) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await page.goto(`${server.url}?seed=1&autoplay=1&crowd=${crowd}${query}`, { waitUntil: "load" });
    await waitFor(page, (s) => s.scene === "GameplayScene", 90);
    await sleep(5000); // the crowd is made and the armies meet
    // The drawing's ratio settles (the page lowers it while frames are slow): unchanged for 3 s.
    const drawRatio = () => page.evaluate(() => (window.velmoraDrawRatio ? window.velmoraDrawRatio() : devicePixelRatio));
    for (let last = await drawRatio(), since = Date.now(), end = Date.now() + 30000; Date.now() < end;) {
      await sleep(500);
      const now = await drawRatio();
      if (now !== last) [last, since] = [now, Date.now()];
      else if (Date.now() - since >= 3000) break;
    }
    const rafs = await page.evaluate((ms) => new Promise((done) => {
      const times = [];
      const step = (t) => {
        times.push(t);
        if (t - times[0] < ms) requestAnimationFrame(step);
        else done(times);
      };
      requestAnimationFrame(step);
    }), seconds * 1000);
    const state = await probe(page);
    const gaps = rafs.slice(1).map((t, i) => t - rafs[i]).sort((a, b) => a - b);
    const fps = (gaps.length * 1000) / (rafs[rafs.length - 1] - rafs[0]);
    const p95 = gaps[Math.floor(gaps.length * 0.95)];
    console.log(`battle of ${crowd} characters, ${label}: ${fps.toFixed(1)} fps (browser frames, ${gaps.length} over ` +
      `${seconds} s; 95% within ${p95.toFixed(1)} ms), drawn at ${state.screen.join("x")} (ratio ` +
      `${(await drawRatio()).toFixed(2)}), the game's own frame ${state.frameMs.toFixed(2)} ms ` +
      `(worst of the last 120: ${state.worstFrameMs.toFixed(1)} ms)`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
