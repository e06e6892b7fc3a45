// The game module in Debian's Chromium: it loads, draws the scene (the turret at the centre and the
// HUD text in the top-left corner), calls the bridge, and keeps Space and the arrows from scrolling
// the page while the canvas has focus. With --measure it prints the time from instantiation to the
// first drawn frame and the cost of one frame (the module's update plus the Canvas 2D drawing of
// its draw list) instead, medians of several runs.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import { contentTypeByName } from "../../../common/page_rules/content_type_by_name.mjs";

// One JavaScript workspace: Playwright and esbuild come from the web folder's installed packages.
const fromWeb = createRequire(fileURLToPath(new URL("../../../web/package.json", import.meta.url)));
const { chromium } = fromWeb("playwright-core");
const esbuild = fromWeb("esbuild");

const [distArgument, mode] = process.argv.slice(2);
if (!distArgument) {
  console.error("usage: module.test.mjs <dist folder with game_bg.wasm> [--measure]");
  process.exit(2);
}
const dist = resolve(distArgument);
const here = fileURLToPath(new URL(".", import.meta.url));
const assets = join(here, "../../assets");

// The loader as the web build bundles it, served as /game.js, and its picture-decoding worker at
// the address the loader asks for (beside game.js).
const bundled = async (entry) =>
  (
    await esbuild.build({
      entryPoints: [join(here, "../../loader", entry)],
      bundle: true,
      format: "esm",
      target: "es2022",
      write: false,
    })
  ).outputFiles[0].contents;
const scripts = {
  "/game.js": await bundled("game.ts"),
  "/pictureDecoding.worker.ts": await bundled("pictureDecoding.worker.ts"),
};

// The page with its stub bridge from page/, the module from dist, reference pictures from assets/.
const roots = [
  ["/reference/", assets],
  ["/", join(here, "page")],
  ["/", dist],
];
const server = createServer(async (request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
  if (scripts[path]) {
    response.writeHead(200, { "content-type": contentTypeByName("game.js") }).end(scripts[path]);
    return;
  }
  for (const [prefix, root] of roots) {
    if (!path.startsWith(prefix)) continue;
    const file = join(root, path.slice(prefix.length) || "index.html");
    if (!file.startsWith(root)) break;
    try {
      const body = await readFile(file);
      response.writeHead(200, { "content-type": contentTypeByName(file) });
      response.end(body);
      return;
    } catch {
      // try the next root
    }
  }
  console.error(`static server: no file for ${request.url}`);
  response.writeHead(404).end();
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ],
});

// Times every animation-frame callback of the page (in --measure mode only).
function timeFrameCallbacks() {
  window.frameCosts = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((now) => {
      const begin = performance.now();
      callback(now);
      window.frameCosts.push(performance.now() - begin);
    });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Notes when the page asks for each sound to be decoded.
function noteSoundDecoding() {
  window.soundDecodingAsked = [];
  const decode = AudioContext.prototype.decodeAudioData;
  AudioContext.prototype.decodeAudioData = function (...args) {
    window.soundDecodingAsked.push(performance.now());
    return decode.apply(this, args);
  };
}

async function openGame({ timed = false } = {}) {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  if (timed) await page.addInitScript(timeFrameCallbacks);
  await page.addInitScript(noteSoundDecoding);
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.gameStarted || window.gameStartError);
    assert.equal(await page.evaluate(() => window.gameStartError), undefined);
    await page.waitForFunction(
      () => performance.getEntriesByName("hexbuster:time-to-first-frame").length > 0,
    );
  } catch (error) {
    const state = await page.evaluate(() => ({
      started: window.gameStarted,
      startError: window.gameStartError,
      bridge: window.bridgeCalls,
      marks: performance.getEntriesByType("mark").map((mark) => mark.name),
    }));
    console.error("game did not come up:", JSON.stringify({ state, problems }));
    throw error;
  }
  return { page, problems };
}

// Pixels of the canvas and of a reference picture, read in the page.
const pixelAt = (page, x, y) =>
  page.evaluate(
    ([px, py]) =>
      Array.from(
        document.querySelector("#game-canvas").getContext("2d").getImageData(px, py, 1, 1).data,
      ),
    [x, y],
  );

async function turretReference(page) {
  return page.evaluate(async () => {
    const bitmap = await createImageBitmap(await (await fetch("reference/player.png")).blob());
    const surface = new OffscreenCanvas(bitmap.width, bitmap.height);
    const paint = surface.getContext("2d");
    paint.drawImage(bitmap, 0, 0);
    const { data } = paint.getImageData(0, 0, bitmap.width, bitmap.height);
    // The opaque pixel nearest to the picture's centre.
    let best = null;
    for (let y = 0; y < bitmap.height; y += 1) {
      for (let x = 0; x < bitmap.width; x += 1) {
        const i = 4 * (y * bitmap.width + x);
        if (data[i + 3] !== 255) continue;
        const d = (x - bitmap.width / 2) ** 2 + (y - bitmap.height / 2) ** 2;
        if (!best || d < best.d) best = { x, y, d, rgb: [data[i], data[i + 1], data[i + 2]] };
      }
    }
    return { width: bitmap.width, height: bitmap.height, ...best };
  });
}

try {
  if (mode === "--measure") {
    const firstFrames = [];
    const phases = [];
    const frameCosts = [];
    for (let run = 0; run < 5; run += 1) {
      const { page } = await openGame({ timed: true });
      firstFrames.push(
        await page.evaluate(
          () => performance.getEntriesByName("hexbuster:time-to-first-frame")[0].duration,
        ),
      );
      phases.push(
        await page.evaluate(() => {
          const at = (name) => performance.getEntriesByName(`hexbuster:${name}`)[0].startTime;
          return [
            at("instantiated") - at("instantiate"),
            at("started") - at("instantiated"),
            at("first-frame") - at("started"),
          ];
        }),
      );
      await page.waitForFunction(() => window.frameCosts.length >= 300, null, { timeout: 60000 });
      frameCosts.push(median(await page.evaluate(() => window.frameCosts.slice(60))));
      await page.close();
    }
    console.log(
      `time from instantiation to first frame: median ${median(firstFrames).toFixed(1)} ms ` +
        `(runs: ${firstFrames.map((f) => f.toFixed(1)).join(", ")})`,
    );
    const phase = (i) => median(phases.map((p) => p[i])).toFixed(1);
    console.log(
      `  of which fetch + compile + instantiate ${phase(0)} ms, game start ${phase(1)} ms, ` +
        `until the first drawn frame ${phase(2)} ms (medians)`,
    );
    console.log(
      `one frame (update + Canvas 2D drawing): median ${median(frameCosts).toFixed(3)} ms ` +
        `(runs: ${frameCosts.map((f) => f.toFixed(3)).join(", ")})`,
    );
  } else {
    const { page, problems } = await openGame();

    // The canvas keeps 795 x 795 and the turret shows at the centre once its picture has arrived.
    assert.deepEqual(
      await page.evaluate(() => {
        const c = document.querySelector("#game-canvas");
        return [c.width, c.height, c.getBoundingClientRect().width];
      }),
      [795, 795, 795],
    );
    const turret = await turretReference(page);
    const tx = Math.floor(397.5 - turret.width / 2) + turret.x;
    const ty = Math.floor(397.5 - turret.height / 2) + turret.y;
    await page.waitForFunction(
      ([x, y, rgb]) => {
        const p = document
          .querySelector("#game-canvas")
          .getContext("2d")
          .getImageData(x, y, 1, 1).data;
        // The aim helper line (alpha 0.05) may cross it: allow a little blending.
        return rgb.every((v, i) => Math.abs(p[i] - v) <= 16);
      },
      [tx, ty, turret.rgb],
      { timeout: 10000 },
    );

    // The HUD health text "5" (white, top-left corner at (-350, 385)) on the dark arena.
    const hud = [];
    for (let y = 13; y < 30; y += 1)
      for (let x = 48; x < 58; x += 1) hud.push(await pixelAt(page, x, y));
    assert.ok(
      hud.some(([r, g, b]) => r > 200 && g > 200 && b > 200),
      "no white HUD text at the top left",
    );

    // The pictures come first: every sound is decoded after the first frame that showed the game.
    await page.waitForFunction(() => window.soundDecodingAsked.length > 0);
    const [firstFrameAt, soundsAskedAt] = await page.evaluate(() => [
      performance.getEntriesByName("hexbuster:first-frame")[0].startTime,
      window.soundDecodingAsked,
    ]);
    assert.ok(
      soundsAskedAt.every((at) => at >= firstFrameAt),
      `sounds decoded before the first frame (${firstFrameAt} ms): ${soundsAskedAt}`,
    );

    // The game announced its start to the page.
    assert.deepEqual(await page.evaluate(() => window.bridgeCalls[0]), ["postAchievement", 1]);

    // Space and the arrows do not scroll while the canvas has focus...
    assert.equal(await page.evaluate(() => document.activeElement.id), "game-canvas");
    for (const key of ["Space", "ArrowDown", "ArrowRight", "ArrowUp", "ArrowLeft", "Space"]) {
      await page.keyboard.press(key);
    }
    await page.evaluate(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    );
    assert.equal(
      await page.evaluate(() => window.scrollY),
      0,
      "the page scrolled with the canvas focused",
    );

    // ...while the same page does scroll with the focus elsewhere (the check above means something).
    await page.focus("#outside");
    await page.keyboard.press("Space");
    await page.waitForFunction(() => window.scrollY > 0);

    assert.deepEqual(problems, []);
    console.log(
      "game module in Chromium: loads, draws turret and HUD, decodes sounds after the first frame, " +
        "posts achievement 1, keys do not scroll",
    );
  }
} finally {
  await browser.close();
  server.close();
}
