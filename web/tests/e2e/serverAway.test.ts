import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import { windowSizes } from "./fixtures/browser";
import { recordStandings } from "./fixtures/standings";

const session = useAppSession();
let nameCounter = 0;
const freshName = (stem: string) => `${stem}${Date.now().toString(36)}${nameCounter++}`;

const cannotReach = "Cannot reach the server. Please try again.";
const awayLine = (page: Page) => page.getByText(/The server cannot be reached right now/);

// Whatever a test did to the server, the next one finds it running.
afterEach(() => session.backend.start());

describe("the pages while the server is stopped and started again", () => {
  it("login and sign-up say the server cannot be reached, and the line goes by itself once it is back", async () => {
    const username = freshName("away");
    await seedAccount(session.backend.url, { username, password: "pass-words123" });
    const app = await session.open("/login");
    await app.page.getByRole("button", { name: "Login" }).waitFor();
    await session.backend.stop();

    await app.page.getByLabel("Username").fill(username);
    await app.page.getByLabel("Password").fill("pass-words123");
    await app.page.keyboard.press("Enter");
    await app.page.getByText(cannotReach).waitFor();
    await awayLine(app.page).waitFor();
    expect(await app.page.getByText("Username/password incorrect").count()).toBe(0);

    await app.page.getByRole("link", { name: "Signup" }).click();
    await app.page.setViewportSize(windowSizes.signin);
    await app.page.getByLabel("Email").fill("new@example.com");
    await app.page.getByLabel("Username").fill(freshName("new"));
    await app.page.getByLabel("Password", { exact: true }).fill("secret-words1");
    await app.page.getByLabel("Confirm password").fill("secret-words1");
    await app.page.getByRole("button", { name: "Signin" }).click();
    await app.page.getByText(cannotReach).waitFor();
    expect(await app.page.getByText(/User exists|Username exists/).count()).toBe(0);

    await session.backend.start();
    await awayLine(app.page).waitFor({ state: "detached", timeout: 15_000 });
    await app.page.getByRole("link", { name: "Login" }).click();
    await app.page.getByLabel("Username").fill(username);
    await app.page.getByLabel("Password").fill("pass-words123");
    await app.page.keyboard.press("Enter");
    await app.page.waitForURL("**/home");
  });

  it("the leaderboard and the achievements say they could not load, and Try again works once the server is back", async () => {
    const username = freshName("retry");
    await recordStandings(session.backend, [
      { username, password: "pass-words123", verifiedScore: 77, achievements: [1, 7] },
    ]);
    const app = await session.open("/login", windowSizes.home);
    await app.page.getByLabel("Username").fill(username);
    await app.page.getByLabel("Password").fill("pass-words123");
    await app.page.keyboard.press("Enter");
    await app.page.waitForURL("**/home");

    await session.backend.stop();
    await app.page.getByRole("link", { name: /Leaderboard/ }).click();
    await app.page.getByText("Could not load the leaderboard.").waitFor();
    expect(await app.page.locator(".leaderboard-row").count()).toBe(0);
    await session.backend.start();
    await app.page.getByRole("button", { name: "Try again" }).click();
    await app.page.locator(".leaderboard-row", { hasText: username }).waitFor();

    await session.backend.stop();
    await app.page.getByRole("link", { name: /Achievements/ }).click();
    await app.page.getByText("Could not load your achievements.").waitFor();
    expect(await app.page.getByLabel("Locked").count()).toBe(0);
    await session.backend.start();
    await app.page.getByRole("button", { name: "Try again" }).click();
    await app.page.getByTestId("achievement-7").waitFor();
    expect(await app.page.getByLabel("Locked").count()).toBe(2);
  });
});
