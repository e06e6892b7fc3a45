import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launchChromium } from "../tests/e2e/fixtures/browser";
import { outDir, serveSite } from "../tests/e2e/fixtures/staticSite";

// The game module ships with the pages but is the game's weight, not the front end's.
const gameFiles = new Set(["play/game.js", "play/game_bg.wasm"]);
const budgetBytes = 600 * 1024;
const paintRuns = 7;

function filesUnder(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

function compressedSize(): { files: number; raw: number; brotli: number } {
  let raw = 0;
  let brotli = 0;
  const files = filesUnder(outDir).filter((file) => !gameFiles.has(relative(outDir, file)));
  for (const file of files) {
    const bytes = readFileSync(file);
    raw += bytes.length;
    brotli += brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
    }).length;
  }
  return { files: files.length, raw, brotli };
}

// A one-line static document from the same server: what a first paint costs without the app.
const baselinePath = "/bench-baseline";
const baselineDocument =
  '<!doctype html><html><body style="background:black;color:white">hexBuster</body></html>';

async function firstPaints(): Promise<{ login: number[]; baseline: number[] }> {
  const site = await serveSite();
  const browser = await launchChromium();
  const shim = readFileSync(join(__dirname, "../tests/shim/host-shim.js"), "utf8");
  const paintOf = async (path: string, ready: string) => {
    const context = await browser.newContext({ viewport: { width: 400, height: 650 } });
    await context.addInitScript(shim);
    await context.route(`${site.url}${baselinePath}`, (route) =>
      route.fulfill({ contentType: "text/html", body: baselineDocument }),
    );
    const page = await context.newPage();
    await page.goto(`${site.url}${path}`);
    await page.getByText(ready, { exact: true }).first().waitFor();
    await page.waitForFunction(
      () => performance.getEntriesByName("first-contentful-paint").length > 0,
    );
    const time = await page.evaluate(
      () => performance.getEntriesByName("first-contentful-paint")[0].startTime,
    );
    await context.close();
    return time;
  };
  const times = { login: [] as number[], baseline: [] as number[] };
  try {
    // Interleaved, so both see the same load on the machine.
    for (let run = 0; run < paintRuns; run++) {
      times.baseline.push(await paintOf(baselinePath, "hexBuster"));
      times.login.push(await paintOf("/login", "Login"));
    }
  } finally {
    await browser.close();
    await site.close();
  }
  return times;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];

const kb = (bytes: number) => `${(bytes / 1024).toFixed(1)} KB`;
const size = compressedSize();
console.log(
  `web/out without the game: ${size.files} files, ${kb(size.raw)} raw, ${kb(size.brotli)} Brotli ` +
    `(${((size.brotli / budgetBytes) * 100).toFixed(0)}% of the 600 KB budget)`,
);
const paints = await firstPaints();
const login = median(paints.login);
const baseline = median(paints.baseline);
console.log(
  `first contentful paint of /login in Chromium (median of ${paintRuns} cold windows): ${login.toFixed(0)} ms; ` +
    `a one-line static page: ${baseline.toFixed(0)} ms; ratio ${(login / baseline).toFixed(2)}`,
);
