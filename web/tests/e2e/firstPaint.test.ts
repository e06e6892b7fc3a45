import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startBackend, type Backend } from "./fixtures/backend";
import { launchChromium } from "./fixtures/browser";

// What a visitor of the browser edition gets first: a page that renders without waiting for the
// browser host, the login screen without the home screens' code, nothing that moves once drawn,
// and what crawlers read.
const editionDir = resolve(__dirname, "../../out-browser");
let backend: Backend;
let browser: Browser;

beforeAll(async () => {
  [backend, browser] = await Promise.all([startBackend(["--web", editionDir]), launchChromium()]);
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await backend?.close();
});

/** A tab that records every layout shift of its documents (Chromium's layout-instability API). */
async function tabRecordingShifts(): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1000, height: 900 } });
  await context.addInitScript(() => {
    const shifts: string[] = [];
    (window as unknown as { shifts: string[] }).shifts = shifts;
    new PerformanceObserver((list) => {
      type Shift = PerformanceEntry & {
        value: number;
        sources: { node?: Node; previousRect: DOMRectReadOnly; currentRect: DOMRectReadOnly }[];
      };
      for (const entry of list.getEntries() as Shift[]) {
        const moved = entry.sources.map(
          ({ node, previousRect: from, currentRect: to }) =>
            `${node instanceof Element ? node.className || node.nodeName : node?.nodeName} ` +
            `from ${from.x},${from.y} ${from.width}x${from.height} to ${to.x},${to.y} ${to.width}x${to.height}`,
        );
        shifts.push(
          `${entry.value.toFixed(5)} at ${entry.startTime.toFixed(0)} ms: ${moved.join("; ")}`,
        );
      }
    }).observe({ type: "layout-shift", buffered: true });
  });
  return context.newPage();
}

/** Every layout shift since the document loaded, once it has shown `ready` and settled. */
async function shiftsOf(page: Page, ready: string): Promise<string[]> {
  await page.getByText(ready, { exact: true }).first().waitFor();
  // Settled: every answer the screen asked for is in, however late.
  await page.waitForLoadState("networkidle");
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(
    () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))),
  );
  return page.evaluate(() => (window as unknown as { shifts: string[] }).shifts);
}

describe("the browser edition's first paint", () => {
  it("loads the browser host without blocking the render, and says what the game is", async () => {
    const html = await (await fetch(`${backend.url}/login`)).text();
    const head = html.slice(0, html.indexOf("</head>"));
    expect(head).toMatch(/<script defer src="\/browser-host\/host\.js"><\/script>/);
    expect(head).not.toMatch(/browser-host\/host\.css/);
    expect(head).toMatch(/<meta\s+name="description"\s+content="hexBuster: [^"]+"/);
  });

  it("answers /robots.txt with crawler rules, not the start page", async () => {
    const answer = await fetch(`${backend.url}/robots.txt`);
    expect(answer.headers.get("content-type")).toMatch(/^text\/plain/);
    expect(await answer.text()).toMatch(/^User-agent: \*$/m);
  });

  it("loads no code of the home screens on the login screen", async () => {
    const page = await tabRecordingShifts();
    await page.goto(`${backend.url}/login`);
    await page.getByRole("button", { name: "Login" }).waitFor();
    const scripts = await page.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .map((entry) => new URL(entry.name).pathname)
        .filter((path) => path.endsWith(".js")),
    );
    expect(scripts.some((path) => /\/LoginScreen-/.test(path))).toBe(true);
    expect(scripts.filter((path) => /Home|Profile|Leaderboard|Achievements/.test(path))).toEqual(
      [],
    );
    await page.context().close();
  });

  it("draws the login screen and every home screen without a layout shift", async () => {
    const page = await tabRecordingShifts();
    await page.goto(`${backend.url}/login`);
    expect(await shiftsOf(page, "Login")).toEqual([]);

    const username = `paint${Date.now().toString(36)}`;
    await page.goto(`${backend.url}/signin`);
    const fields = page.locator("input");
    for (const [index, text] of [
      `${username}@example.com`,
      username,
      "pass-words123",
      "pass-words123",
    ].entries())
      await fields.nth(index).fill(text);
    await page.keyboard.press("Enter");
    await page.locator(".profile").waitFor();
    // The achievements' shares answer last, as they may on a busy server: nothing may move then.
    await page.route("**/achievements/stats", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 500));
      await route.continue();
    });
    // Each a fresh document, as after a game or a reload.
    for (const [path, ready] of [
      ["/home", "Games played :"],
      ["/home/leaderboard", "Nobody is on the board yet. Play a game to be the first."],
      ["/home/achievements", "Score keeper 3"],
    ]) {
      await page.goto(`${backend.url}${path}`);
      expect({ path, shifts: await shiftsOf(page, ready) }).toEqual({ path, shifts: [] });
    }
    await page.context().close();
  });
});
