import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import { windowSizes, type AppWindow } from "./fixtures/browser";
import { playVerifiedRun } from "./fixtures/verifiedRun";

// Every screen at every window size of the app, written for a person to look at.
const screenshotDir = resolve(__dirname, "../../test-results/screens");
const session = useAppSession();

async function shootAtEverySize(app: AppWindow, name: string) {
  mkdirSync(screenshotDir, { recursive: true });
  for (const [sizeName, size] of Object.entries(windowSizes)) {
    await app.page.setViewportSize(size);
    await app.page.screenshot({
      path: `${screenshotDir}/${name}-${sizeName}-${size.width}x${size.height}.png`,
    });
  }
}

const imagesLoaded = (page: Page) =>
  page.waitForFunction(() =>
    Array.from(document.images).every((image) => image.complete && image.naturalWidth > 0),
  );

async function signedInWindow(path: string): Promise<AppWindow> {
  const username = `shot${Date.now().toString(36)}`;
  await seedAccount(session.backend.url, { username, password: "pass-words123" });
  // A verified game of its own: the profile shows its best with a date, the board its row.
  await playVerifiedRun(session.backend, { username, password: "pass-words123" });
  const app = await session.open("/login", windowSizes.home);
  await app.page.getByLabel("Username").fill(username);
  await app.page.getByLabel("Password").fill("pass-words123");
  await app.page.keyboard.press("Enter");
  await app.page.waitForURL("**/home");
  // A fresh document on a home path, as after a game: the logo is in its plain form.
  await app.page.goto(`${session.site.url}${path}`);
  return app;
}

describe("every screen, photographed at the window sizes", () => {
  it.each([
    ["login", "/", "LogIn"],
    ["signin", "/signin", "Sign In"],
    ["not-found", "/no/such/page", "This page could not be found."],
  ])("%s", async (name, path, text) => {
    const app = await session.open(path);
    await app.page.getByText(text, { exact: true }).first().waitFor();
    await imagesLoaded(app.page);
    await shootAtEverySize(app, name);
  });

  it("offline", async () => {
    const app = await session.open("/login");
    await app.page.getByRole("button", { name: "Login" }).waitFor();
    await app.context.setOffline(true);
    await app.page.getByText("No internet hehe ...").waitFor();
    await imagesLoaded(app.page);
    await shootAtEverySize(app, "offline");
  });

  // Each waits for what the server tells: the standing, the own row, the shares.
  it.each([
    ["profile", "/home", (page: Page) => page.getByText(/^\d+#$/)],
    ["leaderboard", "/home/leaderboard", (page: Page) => page.locator(".leaderboard-row--own")],
    ["achievements", "/home/achievements", (page: Page) => page.getByText(/% of players/)],
  ])("%s", async (name, path, loaded) => {
    const app = await signedInWindow(path);
    await loaded(app.page).first().waitFor();
    await imagesLoaded(app.page);
    await shootAtEverySize(app, name);
    if (name === "achievements") {
      await app.page.getByRole("button", { name: "Filters" }).click();
      await app.page.getByText("Completion :").waitFor();
      await app.page.waitForFunction(() =>
        document.getAnimations().every((animation) => animation.playState !== "running"),
      );
      await shootAtEverySize(app, "achievements-filters");
    }
  });
});

describe("the screens that need the server, photographed while it is away", () => {
  it.each([
    ["server-away-login", "/login", "Cannot reach the server. Please try again."],
    ["server-away-leaderboard", "/home/leaderboard", "Could not load the leaderboard."],
    ["server-away-achievements", "/home/achievements", "Could not load your achievements."],
  ])("%s", async (name, path, text) => {
    const app = await signedInWindow("/home");
    await session.backend.stop();
    try {
      await app.page.goto(`${session.site.url}${path}`);
      await app.page.getByText(/The server cannot be reached right now/).waitFor();
      // On the login screen the message comes with an attempt.
      if (path === "/login") await app.page.getByRole("button", { name: "Login" }).click();
      await app.page.getByText(text).waitFor();
      await imagesLoaded(app.page);
      await shootAtEverySize(app, name);
    } finally {
      await session.backend.start();
    }
  });
});
