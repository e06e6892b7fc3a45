import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppSession } from "./fixtures/appSession";
import { windowSizes, type AppWindow } from "./fixtures/browser";
import { recordStandings } from "./fixtures/standings";

// The app used with the keyboard alone: Tab, Shift+Tab, Enter, Space and Escape reach and work every
// control, the focus shows, and it comes back to the control that left for the play page.
const session = useAppSession();
const stamp = Date.now().toString(36);
const watched = { username: `seen${stamp}`, password: "pass-words123" };

beforeAll(() => recordStandings(session.backend, [{ ...watched, verifiedScore: 500 }]));

/** The name a person hears for the focused element: its label, its own name or its text. */
const focusedName = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    if (!element || element === document.body) return "";
    const labelled = (element as HTMLInputElement).labels?.[0]?.textContent;
    return (element.getAttribute("aria-label") ?? labelled ?? element.textContent ?? "").trim();
  });

/** Presses Tab (or Shift+Tab) until the focus is on the control named `name`. */
async function tabTo(page: Page, name: string, backwards = false) {
  const seen: string[] = [];
  for (let presses = 0; presses < 40; presses++) {
    if ((await focusedName(page)) === name) return;
    await page.keyboard.press(backwards ? "Shift+Tab" : "Tab");
    seen.push(await focusedName(page));
  }
  throw new Error(`Tab never reached "${name}"; it went through ${JSON.stringify(seen)}`);
}

/** Whether the focused control draws a ring a person can see. */
const focusRingShown = (page: Page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.activeElement!);
    return style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2;
  });

const shownIds = (page: Page) =>
  page.evaluate(() =>
    Array.from(document.querySelectorAll<HTMLElement>("[data-testid^=achievement-]")).map((card) =>
      Number(card.dataset.testid!.replace("achievement-", "")),
    ),
  );

/** Counts every mouse and pointer event the window's documents receive. */
async function countMouseEvents(app: AppWindow): Promise<() => number> {
  let count = 0;
  await app.context.exposeFunction("__mouseEventSeen", () => void count++);
  await app.context.addInitScript(() => {
    const types = ["mousedown", "mouseup", "mousemove", "pointerdown", "pointermove", "wheel"];
    for (const type of types)
      window.addEventListener(
        type,
        () => (window as unknown as { __mouseEventSeen(): void }).__mouseEventSeen(),
        true,
      );
  });
  return () => count;
}

describe("the keyboard alone", () => {
  it("signs up, opens every screen, filters achievements, watches a run, plays and comes back", async () => {
    const app = await session.open("/signin", windowSizes.signin);
    const mouseEvents = await countMouseEvents(app);
    const { page } = app;
    await page.reload();
    await page.getByRole("button", { name: "Signin" }).waitFor();
    const username = `keys${stamp}`;

    // The title bar's controls come first, then the form.
    await page.keyboard.press("Tab");
    expect(await focusedName(page)).toBe("Minimise");
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Tab");
    expect(await focusedName(page)).toBe("Close");
    await page.keyboard.press("Tab");
    expect(await focusedName(page)).toBe("Email");
    await page.keyboard.type(`${username}@example.com`);
    for (const [label, text] of [
      ["Username", username],
      ["Password", "pass-words123"],
      ["Confirm password", "pass-words123"],
    ]) {
      await page.keyboard.press("Tab");
      expect(await focusedName(page)).toBe(label);
      await page.keyboard.type(text);
    }
    await page.keyboard.press("Enter");
    await page.waitForURL("**/home");
    await page.getByText(`${username}@example.com`).waitFor();

    await tabTo(page, "Achievements");
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Enter");
    await page.waitForURL("**/home/achievements");
    await page.getByTestId("achievement-3").waitFor();

    await tabTo(page, "Search");
    await page.keyboard.type("troll");
    await expect.poll(() => shownIds(page)).toEqual([4, 2]);
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Backspace");
    await expect.poll(() => shownIds(page)).toHaveLength(4);

    await page.keyboard.press("Tab");
    expect(await focusedName(page)).toBe("Filters");
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Enter");
    await page.getByText("Completion :").waitFor();
    await tabTo(page, "Locked");
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Space");
    await expect.poll(() => shownIds(page)).toEqual([]);
    await page.keyboard.press("Space");
    await expect.poll(() => shownIds(page)).toHaveLength(4);
    await page.keyboard.press("Escape");
    await page.getByText("Completion :").waitFor({ state: "detached" });
    expect(await focusedName(page)).toBe("Filters");

    await tabTo(page, "2");
    await page.keyboard.press("Enter");
    await expect.poll(() => shownIds(page)).toEqual([6, 1, 5]);
    await page.keyboard.press("Shift+Tab");
    expect(await focusedName(page)).toBe("1");
    await page.keyboard.press("Space");
    await expect.poll(() => shownIds(page)).toEqual([3, 4, 7, 2]);

    await tabTo(page, "Leaderboard", true);
    await page.keyboard.press("Enter");
    await page.waitForURL("**/home/leaderboard");
    const watch = `Watch ${watched.username}`;
    await page.getByRole("link", { name: watch }).waitFor();
    await tabTo(page, watch);
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Enter");
    await page.waitForURL("**/play/index.html?watch=*");
    await page.locator(".watch-banner").waitFor();
    await page.keyboard.press("Escape");
    await page.waitForURL("**/home/leaderboard");
    // A new document: the Watch link that left takes the focus back.
    await expect.poll(() => focusedName(page)).toBe(watch);

    await tabTo(page, "Play", true);
    expect(await focusRingShown(page)).toBe(true);
    await page.keyboard.press("Enter");
    await page.waitForURL("**/play/index.html");
    await page.locator("#game-canvas").waitFor();
    await page.keyboard.down("ArrowLeft");
    const firing = setInterval(() => void page.keyboard.press("Space").catch(() => undefined), 120);
    try {
      await page.waitForURL("**/home", { timeout: 150_000 });
    } finally {
      clearInterval(firing);
      await page.keyboard.up("ArrowLeft");
    }
    await expect.poll(() => focusedName(page)).toBe("Play");

    expect(mouseEvents()).toBe(0);
  }, 240_000);
});

describe("with reduced motion asked for", () => {
  it.each([
    ["no preference", "no-preference", "0.5s"],
    ["reduce", "reduce", "0s"],
  ] as const)("the screens' transitions follow it: %s", async (_case, reducedMotion, duration) => {
    const app = await session.open("/login");
    await app.page.emulateMedia({ reducedMotion });
    const label = app.page.locator("label", { hasText: "Username" });
    expect(await label.evaluate((element) => getComputedStyle(element).transitionDuration)).toBe(
      duration,
    );
  });
});
