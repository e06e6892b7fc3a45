import { resolve } from "node:path";
import lighthouse, { type Flags } from "lighthouse";
import puppeteer, { type Page } from "puppeteer-core";
import { startBackend } from "../tests/e2e/fixtures/backend";

// Lighthouse's scores for the browser edition as a visitor gets it (hexbuster-server --web), with
// its default mobile profile (simulated slow 4G and a 4x slower processor): /login cold, and /home
// of a player who has just logged in. Each page is measured a few times and the median shown,
// since a shared machine's load moves single runs by several points.
const editionDir = resolve(__dirname, "../out-browser");
const runs = 3;
const categories = ["performance", "accessibility", "best-practices", "seo"] as const;
const audits = ["total-blocking-time", "cumulative-layout-shift", "largest-contentful-paint"];

type Scores = Record<string, number>;

async function measure(page: Page, url: string, flags: Flags): Promise<Scores> {
  const result = await lighthouse(
    url,
    { output: "json", logLevel: "error", onlyCategories: [...categories], ...flags },
    undefined,
    page,
  );
  if (!result) throw new Error(`Lighthouse gave no result for ${url}`);
  if (new URL(result.lhr.finalDisplayedUrl).pathname !== new URL(url).pathname)
    throw new Error(`${url} ended on ${result.lhr.finalDisplayedUrl}`);
  const { categories: scored, audits: measured } = result.lhr;
  const scores: Scores = {};
  for (const name of categories) scores[name] = Math.round((scored[name]?.score ?? 0) * 100);
  for (const name of audits) scores[name] = measured[name]?.numericValue ?? NaN;
  if (process.env.LIGHTHOUSE_DETAILS)
    for (const audit of Object.values(measured))
      if (audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode !== "informative")
        console.log(`  ${url}: ${audit.id} ${audit.displayValue ?? audit.score}`);
  return scores;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];

function show(name: string, all: Scores[]) {
  const of = (key: string) => median(all.map((scores) => scores[key]));
  console.log(
    `Lighthouse ${name} (mobile, median of ${all.length}): ` +
      categories.map((category) => `${category} ${of(category)}`).join(", ") +
      `; total blocking time ${of("total-blocking-time").toFixed(0)} ms, layout shift ` +
      `${of("cumulative-layout-shift").toFixed(3)}, largest paint ${of("largest-contentful-paint").toFixed(0)} ms`,
  );
}

const backend = await startBackend(["--web", editionDir]);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
try {
  const login: Scores[] = [];
  const home: Scores[] = [];
  for (let run = 0; run < runs; run++) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      login.push(await measure(page, `${backend.url}/login`, {}));
      // Signed up on the page itself, then measured without clearing what the sign-up stored.
      const username = `bench${Date.now().toString(36)}${run}`;
      await page.goto(`${backend.url}/signin`);
      const fields = await page.$$("input");
      const typed = [`${username}@example.com`, username, "pass-words123", "pass-words123"];
      for (const [index, text] of typed.entries()) await fields[index].type(text);
      await page.keyboard.press("Enter");
      // The profile drawn: the home screen has sized the window, as a returning player finds it.
      await page.waitForSelector(".profile");
      // Cold like the login run: only the cache goes, the sign-in stays.
      const devtools = await page.createCDPSession();
      await devtools.send("Network.clearBrowserCache");
      await devtools.detach();
      home.push(await measure(page, `${backend.url}/home`, { disableStorageReset: true }));
    } finally {
      await context.close();
    }
  }
  show("/login", login);
  show("/home", home);
} finally {
  await browser.close();
  await backend.close();
}
