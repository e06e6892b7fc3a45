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
    brotli += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { files: files.length, raw, brotli };
}

async function firstPaintOfLogin(): Promise<number[]> {
  const site = await serveSite();
  const browser = await launchChromium();
  const shim = readFileSync(join(__dirname, "../tests/shim/host-shim.js"), "utf8");
  const times: number[] = [];
  try {
    for (let run = 0; run < paintRuns; run++) {
      const context = await browser.newContext({ viewport: { width: 400, height: 650 } });
      await context.addInitScript(shim);
      const page = await context.newPage();
      await page.goto(`${site.url}/login`);
      await page.getByRole("button", { name: "Login" }).waitFor();
      times.push(
        await page.evaluate(
          () => performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? Number.NaN,
        ),
      );
      await context.close();
    }
  } finally {
    await browser.close();
    await site.close();
  }
  return times;
}

const kb = (bytes: number) => `${(bytes / 1024).toFixed(1)} KB`;
const size = compressedSize();
console.log(
  `web/out without the game: ${size.files} files, ${kb(size.raw)} raw, ${kb(size.brotli)} Brotli ` +
    `(${((size.brotli / budgetBytes) * 100).toFixed(0)}% of the 600 KB budget)`,
);
const times = (await firstPaintOfLogin()).sort((a, b) => a - b);
console.log(
  `first contentful paint of /login in Chromium (${paintRuns} cold contexts): median ${times[paintRuns >> 1].toFixed(0)} ms, ` +
    `min ${times[0].toFixed(0)} ms, max ${times[paintRuns - 1].toFixed(0)} ms`,
);
