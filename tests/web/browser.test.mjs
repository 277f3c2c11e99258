// The web build played in Debian's Chromium (headless, a phone's viewport with touch), driven
// through the DevTools protocol: the page loads and draws the menu, a tap on PLAY starts a battle, a
// tap buys a unit, a reload keeps the crowns and offers to resume the run, a reload with the server
// gone starts from the offline copy, and the battle looks like the desktop's headless battle of the
// same seed.
//
// VELMORA_WEB_SITE   the site folder (default build/web/site)
// VELMORA_DESKTOP    the desktop game for the reference picture (default build/debug/velmora, then
//                    build/release/velmora)
// CHROMIUM           the browser (default /usr/bin/chromium)
// VELMORA_WEB_TEST_SHOTS  a folder to keep the battle's screenshot in (web-battle.png)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { colourCount, colourGrid, crop, decodePng, gridDistance } from "./png.mjs";
import { startStaticServer } from "./server.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.VELMORA_WEB_SITE || join(root, "build/web/site");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const desktop = process.env.VELMORA_DESKTOP ||
  [join(root, "build/debug/velmora"), join(root, "build/release/velmora")].find((p) => existsSync(p));
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what} (last: ${JSON.stringify(String(last))})`);
}

function probe(page, names = "") {
  return page.evaluate((n) => {
    if (!window.velmoraStarted) return null;
    return JSON.parse(Module.ccall("VelmoraWebProbe", "string", ["string"], [n]));
  }, names);
}

// Taps the centre of a rect given in the game's window pixels, as a finger would.
async function tapRect(page, rect) {
  const [x, y, w, h] = rect;
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const state = await probe(page);
  const [sw, sh] = state.screen;
  await page.touchscreen.tap(box.left + ((x + w / 2) * box.width) / sw, box.top + ((y + h / 2) * box.height) / sh);
}

// One finger as the phone sends it: down at the first point of `path` (the game's window pixels),
// moved through the others a frame apart, held `holdMs` at the last, then lifted.
async function fingerGesture(page, path, holdMs = 0) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [sw, sh] = (await probe(page)).screen;
  const at = ([x, y]) => ({ x: box.left + (x * box.width) / sw, y: box.top + (y * box.height) / sh, id: 1 });
  const cdp = await page.createCDPSession();
  try {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(path[0])] });
    for (const point of path.slice(1)) {
      await sleep(16);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(point)] });
    }
    await sleep(holdMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  } finally {
    await cdp.detach();
  }
}

// Waits until the drawing's pixel ratio has held for `quiet` ms (the page lowers it while frames are
// slow, and every change lays the game out anew).
async function settledRatio(page, quiet = 3000, seconds = 40) {
  const ratio = () => page.evaluate(() => window.velmoraDrawRatio());
  let last = await ratio(), since = Date.now();
  return waitFor("a settled pixel ratio", async () => {
    const now = await ratio();
    if (now !== last) [last, since] = [now, Date.now()];
    return Date.now() - since >= quiet ? now : null;
  }, seconds);
}

async function canvasPicture(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  const scale = shot.width / PHONE.width;
  return crop(shot, Math.round(box[0] * scale), Math.round(box[1] * scale), Math.round(box[2] * scale),
    Math.min(shot.height - Math.round(box[1] * scale), Math.round(box[3] * scale)));
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile VelmoraTest" });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warn") console.log(`# page: ${m.text()}`); });
  await page.goto(url, { waitUntil: "load" });
  return { page, errors };
}

// Taps the first row's upgrade of `type` (0 units, 1 power, ...) once it is affordable, and waits for the
// purchase to count.
async function buyUpgrade(page, type) {
  const state = await waitFor(`an affordable upgrade of type ${type}`, async () => {
    const s = await probe(page);
    const u = s && s.scene === "GameplayScene" && s.upgrades.find((x) => x.type === type && x.rect[4]);
    return u ? { s, u } : null;
  }, 30);
  await tapRect(page, state.u.rect);
  return waitFor(`the purchase of type ${type}`, async () => {
    const s = await probe(page);
    return s.purchases > state.s.purchases ? s : null;
  }, 10);
}

// Opens the menu settings' cloud-save section and waits until the named elements of it are laid out.
async function openCloudSection(page, names) {
  const s = await probe(page, "SettingsButton");
  await tapRect(page, s.elements.SettingsButton);
  const settings = await waitFor("the cloud-save row", async () => {
    const p = await probe(page, "CloudSectionButton");
    return p.elements.CloudSectionButton && p.elements.CloudSectionButton[4] ? p : null;
  }, 10);
  await sleep(300);
  await tapRect(page, settings.elements.CloudSectionButton);
  const last = names.split(",").pop();
  const section = await waitFor("the cloud-save section", async () => {
    const p = await probe(page, names);
    return p.popup === "CloudSavePopup" && p.elements[last] ? p : null;
  }, 10);
  await sleep(300);
  return section;
}

async function waitForMenu(page, seconds = 30) {
  await waitForMenuDrawn(page, seconds);
  await sleep(1500); // the scene's fade-in, during which taps are not taken
  return waitForMenuDrawn(page, 5);
}

async function waitForMenuDrawn(page, seconds) {
  return waitFor("the menu with its PLAY button", async () => {
    const s = await probe(page, "PlayButton");
    if (!s) {
      // What the page says meanwhile (loading, another tab, a failure), for the message on a timeout.
      return page.evaluate(() => {
        throw new Error(document.getElementById("status").textContent + " " +
          document.getElementById("message").textContent);
      });
    }
    // With a run saved, the menu may offer to resume it at once, over the PLAY button.
    if (s.scene === "MenuScene" && (s.popup === "ResumePopup" || (s.elements.PlayButton && s.elements.PlayButton[4])))
      return s;
    throw new Error(`scene ${s.scene}, popup "${s.popup}", PLAY ${JSON.stringify(s.elements.PlayButton)}`);
  }, seconds);
}

test("the web build plays in a phone's browser", { timeout: 300000 }, async (t) => {
  assert.ok(existsSync(join(site, "index.html")), `no web build in ${site} (scripts/web build)`);
  assert.ok(existsSync(chromium), `no browser at ${chromium} (apt-get install chromium)`);
  const profile = mkdtempSync(join(tmpdir(), "velmora-chromium-"));
  let server = await startStaticServer(site);
  const args = ["--headless=new", "--mute-audio", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  t.after(async () => {
    await browser.close();
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  });
  const url = `${server.url}?seed=1`;
  const { page, errors } = await openPage(browser, url);

  let menu;
  await t.test("the page loads and the menu draws", async () => {
    menu = await waitForMenu(page);
    const picture = await canvasPicture(page);
    assert.ok(colourCount(picture) > 20, "the canvas shows a drawn menu, not a blank or one-colour page");
    assert.deepEqual(errors, []);
  });
  const menuGrid = colourGrid(await canvasPicture(page), 6, 12);

  await t.test("hiding the page is the phone's focus loss, showing it focus gained", async () => {
    const setVisibility = (state) => page.evaluate((v) => {
      Object.defineProperty(document, "visibilityState", { value: v, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, state);
    assert.equal((await probe(page)).focus, true);
    await setVisibility("hidden");
    assert.equal((await probe(page)).focus, false);
    await setVisibility("visible");
    assert.equal((await probe(page)).focus, true);
  });

  // The game's screen in pixels is the page's size at the drawing's pixel ratio (the device's, unless
  // frames were too slow for it).
  const drawnAt = async (width, height) => {
    const [s, ratio] = await Promise.all([probe(page, "PlayButton"), page.evaluate(() => window.velmoraDrawRatio())]);
    assert.ok(ratio >= 1 && ratio <= PHONE.deviceScaleFactor, `drawing ratio ${ratio}`);
    return Math.abs(s.screen[0] - width * ratio) <= 1 && Math.abs(s.screen[1] - height * ratio) <= 1 ? s : null;
  };

  await t.test("a resize lays the game out again at the page's pixel ratio", async () => {
    await page.setViewport({ ...PHONE, width: 360, height: 740 });
    const small = await waitFor("the smaller canvas", async () => {
      const s = await drawnAt(360, 740);
      return s && s.elements.PlayButton ? s : null;
    }, 10);
    // The PLAY button is laid out inside the new screen.
    const [x, y, w, h] = small.elements.PlayButton;
    assert.ok(x >= 0 && y >= 0 && x + w <= small.screen[0] && y + h <= small.screen[1], JSON.stringify(small.elements));
    await page.setViewport(PHONE);
    await waitFor("the phone's canvas again", () => drawnAt(390, 844), 10);
    menu = await waitForMenu(page);
  });

  await t.test("back (Escape or the browser's back) closes a popup through its close button", async () => {
    for (const back of [() => page.keyboard.press("Escape"), () => page.goBack()]) {
      const s = await probe(page, "SettingsButton");
      await tapRect(page, s.elements.SettingsButton);
      await waitFor("the settings popup", async () => (await probe(page)).popup !== "", 10);
      await sleep(300);
      await back();
      await waitFor("the popup closed", async () => (await probe(page)).popup === "", 10);
    }
    assert.equal(new URL(page.url()).search, "?seed=1", "back stays on the game's page");
  });

  await t.test("two fingers at once are one touch: the first finger's", async () => {
    const s = await probe(page, "PlayButton");
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const play = s.elements.PlayButton;
    const css = (x, y) => ({ x: box.left + (x * box.width) / s.screen[0], y: box.top + (y * box.height) / s.screen[1] });
    // The first finger on the title art (nothing to press), the second on PLAY.
    const first = css(s.screen[0] / 2, s.screen[1] * 0.3), second = css(play[0] + play[2] / 2, play[1] + play[3] / 2);
    const cdp = await page.createCDPSession();
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...first, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
      touchPoints: [{ ...first, id: 1 }, { ...second, id: 2 }] });
    await sleep(100);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ ...first, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(1500);
    const after = await probe(page);
    assert.equal(after.scene, "MenuScene", "the second finger did not press PLAY");
    assert.equal(after.popup, "");
    await cdp.detach();
  });

  await t.test("the sound switch turns the sound off", async () => {
    const s = await probe(page, "SettingsButton");
    await tapRect(page, s.elements.SettingsButton);
    const open = await waitFor("the sound button", async () => {
      const p = await probe(page, "SoundButton");
      return p.elements.SoundButton && p.elements.SoundButton[4] ? p : null;
    }, 10);
    assert.equal(open.muted, false);
    await sleep(300);
    await tapRect(page, open.elements.SoundButton);
    await waitFor("the sound muted", async () => (await probe(page)).muted === true, 5);
    await page.keyboard.press("Escape");
    await waitFor("the popup closed", async () => (await probe(page)).popup === "", 10);
  });

  await t.test("a text field brings up the page's keyboard and takes what is typed", async () => {
    const section = await openCloudSection(page, "CodeInput");
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.tagName === "INPUT" &&
      document.activeElement.type === "text");
    assert.equal(await focused(), false);
    await tapRect(page, section.elements.CodeInput);
    await waitFor("the page's input field focused", focused, 5);
    await page.keyboard.type("1q7g 0j8");
    await waitFor("the typed code", async () => (await probe(page)).typed === "1Q7G0J8", 5);
    await page.keyboard.press("Backspace");
    await waitFor("one symbol less", async () => (await probe(page)).typed === "1Q7G0J", 5);
    await page.keyboard.press("Escape");
    await waitFor("the popup closed", async () => (await probe(page)).popup === "", 10);
    assert.equal(await focused(), false, "the keyboard goes away with the field");
  });

  await t.test("the profile is exported as a download and a picked file is offered beside this one", async () => {
    // The download's link is caught before it navigates; its file is kept to be picked again.
    await page.evaluate(() => {
      window.velmoraDownloads = [];
      const create = URL.createObjectURL;
      const click = HTMLAnchorElement.prototype.click;
      URL.createObjectURL = (blob) => { window.velmoraBlob = blob; return create(blob); };
      HTMLAnchorElement.prototype.click = function () { window.velmoraDownloads.push(this.download); };
      window.velmoraUncatch = () => { URL.createObjectURL = create; HTMLAnchorElement.prototype.click = click; };
    });
    const section = await openCloudSection(page, "ExportButton,ImportButton");
    await tapRect(page, section.elements.ExportButton);
    const name = await waitFor("the download", async () =>
      page.evaluate(() => window.velmoraDownloads[0] || null), 5);
    assert.match(name, /^velmora-profile-\d{8}-\d{6}\.txt$/);
    const text = await page.evaluate(() => window.velmoraBlob.text());
    assert.match(text, /^velmora-profile 1\nsha256 [0-9a-f]{64}\n/);
    const dir = mkdtempSync(join(tmpdir(), "velmora-pick-"));
    try {
      const file = join(dir, name);
      writeFileSync(file, text);
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
        tapRect(page, section.elements.ImportButton)]);
      await chooser.accept([file]);
      await waitFor("the choice", async () => (await probe(page)).popup === "CloudChoicePopup", 10);
    } finally {
      rmSync(dir, { recursive: true, force: true });
      await page.evaluate(() => window.velmoraUncatch());
    }
    await sleep(300);
    await page.keyboard.press("Escape");
    await waitFor("the popup closed", async () => (await probe(page)).popup === "", 10);
  });

  await t.test("a finger dragged over a list scrolls it, and presses nothing", async () => {
    // Heights as shares of the screen: the drawing's pixel ratio may change meanwhile (slow frames).
    const greeting = async () => {
      const p = await probe(page, "StoreGreeting");
      return p.elements.StoreGreeting ? { p, top: p.elements.StoreGreeting[1] / p.screen[1] } : null;
    };
    await tapRect(page, (await probe(page, "Tab0")).elements.Tab0);
    await waitFor("the store's list", greeting, 10);
    const atRest = () => waitFor("the list at rest", async () => {
      const a = await greeting();
      await sleep(300);
      const b = await greeting();
      return a && b && Math.abs(a.top - b.top) < 0.001 ? b : null;
    }, 10);
    const start = (await atRest()).top;
    const drag = async (from, to) => {
      const [sw, sh] = (await probe(page)).screen;
      await fingerGesture(page, Array.from({ length: 13 }, (_, i) => [sw / 2, sh * (from + ((to - from) * i) / 12)]));
    };
    // [from, to]: up takes the list's top off by most of the drag, down brings it back (no further: it
    // springs back to its top).
    for (const [from, to, moved] of [[0.7, 0.4, (y) => y < start - 0.1], [0.3, 0.75, (y) => Math.abs(y - start) < 0.02]]) {
      await drag(from, to);
      const after = await atRest();
      assert.ok(moved(after.top), `a drag from ${from} to ${to} of the screen left the list's top at ${after.top.toFixed(3)} ` +
        `of the screen (was ${start.toFixed(3)})`);
      assert.equal(after.p.popup, "", "the drag pressed no button under the finger");
    }
    await tapRect(page, (await probe(page, "Tab2")).elements.Tab2);
    menu = await waitForMenu(page);
  });

  let battle;
  await t.test("a tap on PLAY starts a battle", async () => {
    await tapRect(page, menu.elements.PlayButton);
    battle = await waitFor("the battle", async () => {
      const s = await probe(page);
      return s && s.scene === "GameplayScene" && s.upgrades && s.upgrades.length > 0 ? s : null;
    }, 30);
  });

  await t.test("a tap buys a unit", async () => {
    const state = await waitFor("an affordable extra unit", async () => {
      const s = await probe(page);
      const unit = s.upgrades.find((u) => u.type === 0 && u.rect[4]);
      return unit ? { s, unit } : null;
    }, 30);
    await tapRect(page, state.unit.rect);
    const after = await waitFor("the bought unit", async () => {
      const s = await probe(page);
      return s.units > state.s.units ? s : null;
    }, 10);
    // The first battle's lesson gives the gold each pointed tap costs, so the balance may be topped up
    // again at once for the next step: the purchase itself is what was paid.
    assert.equal(after.purchases, state.s.purchases + 1, "one purchase");
  });

  await t.test("the lesson's next tap, POWER, lets the battle go on", async () => {
    await buyUpgrade(page, 1);
  });

  await t.test("the battle looks like the desktop's battle of the same seed", { skip: !desktop && "no desktop build" },
    async (st) => {
      await sleep(4000); // the army forms and the first fight starts
      if (process.env.VELMORA_WEB_TEST_SHOTS) {
        await page.screenshot({ path: join(process.env.VELMORA_WEB_TEST_SHOTS, "web-battle.png") });
      }
      const web = colourGrid(await canvasPicture(page), 6, 12);
      const dir = mkdtempSync(join(tmpdir(), "velmora-desktop-"));
      try {
        const shot = join(dir, "battle.png");
        execFileSync(desktop, ["--headless", "--seed", "1", "--autoplay", "--frames", "1500", "--width", "1170",
          "--height", "2532", "--data-dir", dir, "--screenshot", shot],
        { env: { ...process.env, SDL_AUDIODRIVER: "dummy", ASAN_OPTIONS: "detect_leaks=0" }, stdio: "ignore" });
        const reference = colourGrid(decodePng(readFileSync(shot)), 6, 12);
        const same = gridDistance(web, reference), menuToBattle = gridDistance(menuGrid, reference);
        st.diagnostic(`colour distance to the desktop battle: web battle ${same.toFixed(1)}, menu ${menuToBattle.toFixed(1)}`);
        // Same layout and colours: far closer to the desktop's battle than the menu is.
        assert.ok(same < 45, `web battle vs desktop battle: ${same.toFixed(1)}`);
        assert.ok(same < menuToBattle / 2, `battle ${same.toFixed(1)} vs menu ${menuToBattle.toFixed(1)}`);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });

  await t.test("a reload keeps the crowns and offers to resume the run", async (st) => {
    // The first level's clear pays the run's first crowns.
    const paid = await waitFor("crowns from the battle", async () => {
      const s = await probe(page);
      return s && s.crowns > 0 && s.level >= 2 ? s : null;
    }, 60);
    // The next level's run is saved and copied to the browser's storage before the page goes.
    await sleep(2000);
    const before = await probe(page);
    assert.ok(before.crowns >= paid.crowns);
    await page.reload({ waitUntil: "load" });
    const again = await waitForMenu(page);
    st.diagnostic(`crowns ${before.crowns} before the reload, ${again.crowns} after`);
    assert.ok(before.crowns > 0, "the battle paid crowns");
    assert.ok(again.crowns >= before.crowns * 0.99 && again.crowns <= before.crowns,
      `crowns ${before.crowns} before the reload, ${again.crowns} after`);
    assert.equal(again.muted, true, "the sound stays off after the reload");
    if (again.popup !== "ResumePopup") await tapRect(page, again.elements.PlayButton);
    await waitFor("the resume popup", async () => (await probe(page)).popup === "ResumePopup", 15);
  });

  const tool = desktop && join(dirname(desktop), "velmora-tool");
  const toolEnv = { ...process.env, ASAN_OPTIONS: "detect_leaks=0" };

  await t.test("amounts read as on the desktop", { skip: !(tool && existsSync(tool)) && "no desktop tool" }, async () => {
    const locale = (await page.evaluate(() => navigator.language)).replace("-", "_");
    // [mantissa, exponent (0: the mantissa is the value), decimals, NotateFloat]
    const cases = [[0, 0, 2, 0], [7, 0, 0, 0], [999.95, 0, 2, 1], [0.125, 0, 2, 1], [1234.5, 0, 2, 0], [5.5, 13, 2, 0],
      [9.999, 5, 2, 0], [1.5, 33, 1, 0], [-2.25, 4, 2, 0], [3.14159, 0, 3, 1], [12.5, 0, 0, 1], [2.5, 0, 0, 1],
      [1.7976, 300, 2, 0], [99999.5, 0, 1, 0], [6.02214, 23, 2, 0], [1e-3, 0, 2, 1]];
    for (const [m, e, d, f] of cases) {
      const web = await page.evaluate((...a) => Module.ccall("VelmoraWebNotate", "string",
        ["number", "number", "number", "number"], a), m, e, d, f);
      const text = e === 0 ? String(m) : `${m}e${e}`;
      const args = ["notate", text, String(d), "--locale", locale].concat(f ? ["--float"] : []);
      const native = execFileSync(tool, args, { env: toolEnv }).toString().trim();
      assert.equal(web, native, `${text} with ${d} decimals${f ? " (float)" : ""}`);
    }
  });

  await t.test("the save the browser wrote opens on the desktop, every hash holding", {
    skip: !(tool && existsSync(tool)) && "no desktop tool" }, async () => {
    // The page is hidden (the game flushes), then the save folder's files are read back from the page.
    await page.evaluate(() => Module._VelmoraWebPageHidden());
    await sleep(500);
    const files = await page.evaluate(() => {
      const out = {};
      for (const name of Module.FS.readdir("/save")) {
        if (!name.startsWith("velmora.db")) continue;
        out[name] = Array.from(Module.FS.readFile("/save/" + name));
      }
      return out;
    });
    await page.evaluate(() => Module._VelmoraWebPageShown());
    assert.ok(files["velmora.db"], "the store file is there");
    const dir = mkdtempSync(join(tmpdir(), "velmora-websave-"));
    try {
      for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), Buffer.from(bytes));
      execFileSync(tool, ["save", "verify", "--data-dir", dir], { env: toolEnv });
      const shown = execFileSync(tool, ["save", "show", "--data-dir", dir], { env: toolEnv }).toString();
      assert.match(shown, /current_user/, "the profile is among the records");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  await t.test("saves the browser cleared between visits start a new game with a line saying so", async () => {
    const before = await probe(page);
    assert.ok(before.crowns > 0);
    // Another page of the same origin, so the game's page is closed while its database goes.
    await page.goto(`${server.url}no-such-page`, { waitUntil: "load" });
    await page.evaluate(() => new Promise((done, fail) => {
      const request = indexedDB.deleteDatabase("/save");
      request.onsuccess = done;
      request.onerror = () => fail(request.error);
    }));
    await page.goto(url, { waitUntil: "load" });
    const fresh = await waitForMenu(page);
    assert.equal(fresh.crowns, 0, "a new profile");
    assert.match(fresh.saveProblem, /cleared this game's saved data/);
  });

  await t.test("a browser that refuses storage: the game plays on and says that progress is not kept", async () => {
    const context = await browser.createBrowserContext();
    try {
      const other = await context.newPage();
      await other.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile VelmoraTest" });
      // As in a private window with no quota: every IndexedDB open fails.
      await other.evaluateOnNewDocument(() => {
        const refuse = () => {
          const request = {};
          setTimeout(() => {
            request.error = new DOMException("refused", "QuotaExceededError");
            if (request.onerror) request.onerror({ target: request, preventDefault() {} });
          });
          return request;
        };
        Object.defineProperty(window, "indexedDB", { get: () => ({ open: refuse, deleteDatabase: refuse }) });
      });
      await other.bringToFront();
      await other.goto(url, { waitUntil: "load" });
      const menu = await waitForMenu(other);
      assert.match(menu.saveProblem, /keeps no saves here/);
      await tapRect(other, menu.elements.PlayButton);
      await waitFor("a battle without storage", async () => {
        const s = await probe(other, "PlayButton");
        if (s.scene === "GameplayScene") return true;
        throw new Error(JSON.stringify({ scene: s.scene, popup: s.popup, play: s.elements.PlayButton }));
      }, 30);
    } finally {
      await context.close();
      await page.bringToFront();
    }
  });

  await t.test("slow frames lower the drawing's pixel ratio, never below 1; ?scale=device keeps it", async (st) => {
    // [page setting, whether the ratio may step down]; the page's main thread is slowed thirtyfold, as on
    // a phone that cannot keep up (eightfold still makes 50 frames a second on an idle machine).
    for (const [setting, steps] of [["", true], ["&scale=device", false]]) {
      const context = await browser.createBrowserContext();
      try {
        const other = await context.newPage();
        await other.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile VelmoraTest" });
        await other.bringToFront();
        await other.goto(`${server.url}?seed=1&autoplay=1${setting}`, { waitUntil: "load" });
        // Past the first battle's lesson (its holds make light frames): a full fight from level 3 on.
        await waitFor("a fight past the lesson", async () => {
          const s = await probe(other);
          return s?.scene === "GameplayScene" && s.level >= 3;
        }, 120);
        const cdp = await other.createCDPSession();
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 30 });
        const ratio = () => other.evaluate(() => window.velmoraDrawRatio());
        if (steps) {
          const lowered = await waitFor("a lower ratio", async () => ((await ratio()) < PHONE.deviceScaleFactor ? ratio() : null), 30);
          await sleep(6000);
          const settled = await ratio();
          st.diagnostic(`ratio ${lowered} first, ${settled} after 6 s more of slow frames`);
          assert.ok(settled >= 1 && settled <= lowered, `ratio ${settled}`);
        } else {
          await sleep(8000);
          assert.equal(await ratio(), PHONE.deviceScaleFactor);
        }
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
        // The game's screen follows the ratio: the canvas's pixels, the page's size times the ratio.
        const [s, r] = await Promise.all([probe(other), ratio()]);
        assert.ok(Math.abs(s.screen[0] - PHONE.width * r) <= 1 && Math.abs(s.screen[1] - PHONE.height * r) <= 1,
          `screen ${s.screen} at ratio ${r}`);
      } finally {
        await context.close();
        await page.bringToFront();
      }
    }
  });

  await t.test("a tap buys an upgrade once; a finger held on it keeps buying", async (st) => {
    // A profile of its own, so the purchases change nothing of the game the other steps play.
    const context = await browser.createBrowserContext();
    const other = await context.newPage();
    t.after(() => context.close().catch(() => {}));
    await other.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile VelmoraTest" });
    await other.bringToFront();
    await other.goto(url, { waitUntil: "load" });
    await tapRect(other, (await waitForMenu(other)).elements.PlayButton);
    // A fresh profile's first battle holds for its lesson: UNITS, then POWER.
    await buyUpgrade(other, 0);
    await buyUpgrade(other, 1);
    const upgrade = async () => {
      const s = await probe(other);
      const u = s.scene === "GameplayScene" && s.upgrades.find((x) => x.type !== 0 && x.rect[4]);
      return u ? { s, u } : null;
    };
    await waitFor("an affordable upgrade", upgrade, 30);
    await settledRatio(other);
    const first = await waitFor("an affordable upgrade", upgrade, 30);
    await fingerGesture(other, [[first.u.rect[0] + first.u.rect[2] / 2, first.u.rect[1] + first.u.rect[3] / 2]], 60);
    await sleep(1500); // past the hold's delay: a tap must not repeat
    const tapped = await probe(other);
    assert.equal(tapped.purchases, first.s.purchases + 1, "a tap is one purchase");
    const price = Math.max(1, first.s.gold - tapped.gold);
    // Gold for a few more (prices rise with each level), then the finger stays down.
    const ready = await waitFor("gold for a few more", async () => {
      const r = await upgrade();
      return r && r.u.type === first.u.type && r.s.gold >= price * 3 ? r : null;
    }, 60);
    await settledRatio(other);
    const [x, y, w, h] = (await upgrade()).u.rect;
    const before = await probe(other);
    await fingerGesture(other, [[x + w / 2, y + h / 2]], 2500);
    await sleep(300);
    const held = await probe(other);
    st.diagnostic(`a 2.5 s hold bought ${held.purchases - before.purchases} upgrades`);
    assert.ok(held.purchases >= before.purchases + 2, `held: ${before.purchases} -> ${held.purchases} purchases`);
    assert.ok(held.gold < before.gold, "the held purchases were paid for");
    await context.close();
    await page.bringToFront();
  });

  await t.test("one tab owns the saves: a second tab of the game waits", async () => {
    const second = await browser.newPage();
    try {
      await second.goto(url, { waitUntil: "load" });
      await sleep(2000);
      const status = await second.evaluate(() => document.getElementById("status").textContent);
      assert.match(status, /open in another tab/);
      assert.equal(await second.evaluate(() => Boolean(window.velmoraStarted)), false, "the second tab did not start");
    } finally {
      await second.close();
      await page.bringToFront();
    }
    assert.equal((await probe(page)).scene !== "", true, "the first tab plays on");
  });

  await t.test("a browser without WebAssembly (or its exceptions) gets a plain message, not a blank page", async () => {
    const browsers = [
      () => { delete window.WebAssembly; },
      // An older engine: modules with exception handling do not validate.
      () => {
        const validate = WebAssembly.validate;
        WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(6) && validate(bytes);
      },
    ];
    for (const older of browsers) {
      const context = await browser.createBrowserContext();
      try {
        const other = await context.newPage();
        await other.evaluateOnNewDocument(older);
        await other.goto(url, { waitUntil: "load" });
        const text = await other.evaluate(() => document.getElementById("loading").innerText);
        assert.match(text, /cannot run WebAssembly/);
        // The page's messages come from the text tables in the page's language.
        await other.goto(url + (url.includes("?") ? "&" : "?") + "language=de", { waitUntil: "load" });
        const german = await other.evaluate(() => document.getElementById("loading").innerText);
        assert.match(german, /Velmora kann nicht starten/);
        assert.match(german, /kann kein WebAssembly/);
        assert.equal(await other.evaluate(() => document.documentElement.lang), "de");
      } finally {
        await context.close();
        await page.bringToFront();
      }
    }
  });

  await t.test("a damaged file of the offline copy is fetched again from the network", async () => {
    await waitFor("the offline copy", () => page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      return reg.active && (await caches.keys()).length > 0;
    }), 30);
    const damaged = await page.evaluate(async () => {
      const name = window.VELMORA_FILES.wasm;
      const cache = await caches.open((await caches.keys())[0]);
      const url = new URL(name, location.href).href;
      await cache.put(url, new Response("not the game", { headers: { "Content-Type": "application/wasm" } }));
      return (await (await cache.match(url)).arrayBuffer()).byteLength;
    });
    assert.equal(damaged, "not the game".length);
    await page.reload({ waitUntil: "load" });
    await waitForMenu(page);
    const repaired = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const hit = await cache.match(new URL(window.VELMORA_FILES.wasm, location.href).href);
      return hit ? (await hit.arrayBuffer()).byteLength : 0;
    });
    assert.ok(repaired > 1000000, `the cached game is whole again (${repaired} bytes)`);
  });

  await t.test("a reload with the server gone starts from the offline copy", async () => {
    await waitFor("the offline copy", () => page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!reg.active) return false;
      const names = await caches.keys();
      if (names.length === 0) return false;
      const cache = await caches.open(names[0]);
      return (await cache.keys()).length >= 6;
    }), 30);
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await waitForMenu(page);
    await page.setOfflineMode(false);
  });
});
