import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppSession, seedAccount } from "./fixtures/appSession";
import { windowSizes } from "./fixtures/browser";
import { recordStandings } from "./fixtures/standings";
import { playVerifiedRun } from "./fixtures/verifiedRun";

const session = useAppSession();
let nameCounter = 0;
const freshName = (stem: string) => `${stem}${Date.now().toString(36)}${nameCounter++}`;

async function fillSignup(page: Page, form: { email: string; username: string; password: string }) {
  await page.getByLabel("Email").fill(form.email);
  await page.getByLabel("Username").fill(form.username);
  await page.getByLabel("Password", { exact: true }).fill(form.password);
  await page.getByLabel("Confirm password").fill(form.password);
  await page.getByRole("button", { name: "Signin" }).click();
}

async function logIn(page: Page, username: string, password: string) {
  await page.getByLabel("Username").fill(username);
  await page.getByLabel("Password").fill(password);
  await page.keyboard.press("Enter");
}

const profileValue = (page: Page, label: string) =>
  page.locator(".profile__row", { has: page.getByText(label, { exact: true }) }).locator("span");

describe("journeys in the browser against the real backend", () => {
  it("signs up and lands on home with the typed name, e-mail and 0 pt, sending home once", async () => {
    const username = freshName("ada");
    const app = await session.open("/signin", windowSizes.signin);
    await fillSignup(app.page, {
      email: `${username}@example.com`,
      username,
      password: "secret-words1",
    });

    await app.page.waitForURL("**/home");
    await expect.poll(() => profileValue(app.page, "Username :").textContent()).toBe(username);
    expect(await profileValue(app.page, "Email :").textContent()).toBe(`${username}@example.com`);
    expect(await profileValue(app.page, "Best score :").textContent()).toBe("0 pt");

    await app.page.getByRole("link", { name: /Achievements/ }).click();
    await app.page.getByRole("link", { name: /Leaderboard/ }).click();
    // Nobody has a verified game yet: the board says so.
    await app.page.getByText("Nobody is on the board yet. Play a game to be the first.").waitFor();
    const commands = (await app.calls()).map((call) => call.command);
    expect(commands.filter((command) => command === "home")).toHaveLength(1);
    expect(commands.slice(0, 3)).toEqual(["not_connected", "signin", "set_user"]);
  });

  it('refuses a wrong password with "Username/password incorrect"', async () => {
    const username = freshName("bea");
    await seedAccount(session.backend.url, { username, password: "right-words123" });
    const app = await session.open("/login");
    await logIn(app.page, username, "wrong123");
    await app.page.getByText("Username/password incorrect").waitFor();
    expect(app.page.url()).toMatch(/\/login$/);
    expect((await app.calls()).some((call) => call.command === "set_user")).toBe(false);
  });

  it("ranks the leaderboard by best verified score", async () => {
    const stem = freshName("lb");
    const players = [
      { username: `${stem}a`, password: "pass-words123", verifiedScore: 300 },
      { username: `${stem}b`, password: "pass-words123", verifiedScore: 900 },
      { username: `${stem}c`, password: "pass-words123", verifiedScore: 700 },
    ];
    await recordStandings(session.backend, players);
    const app = await session.open("/login");
    await logIn(app.page, players[0].username, "pass-words123");
    await app.page.waitForURL("**/home");
    await app.page.setViewportSize(windowSizes.home);
    await app.page.getByRole("link", { name: /Leaderboard/ }).click();

    const rows = app.page.locator(".leaderboard-row");
    const ours = async () =>
      (await rows.allTextContents())
        .filter((text) => text.includes(stem))
        .map((text) => text.replace(/^\d+#/, ""));
    await expect
      .poll(ours)
      .toEqual([`${stem}b900 ptWatch`, `${stem}c700 ptWatch`, `${stem}a300 ptWatch`]);
    expect(await rows.first().getAttribute("class")).toContain("gradient-dashed-border");
  });

  it("lists earned achievements first and the rest locked", async () => {
    const username = freshName("ach");
    await recordStandings(session.backend, [
      { username, password: "pass-words123", achievements: [1, 7] },
    ]);
    const app = await session.open("/login");
    await logIn(app.page, username, "pass-words123");
    await app.page.waitForURL("**/home");
    await app.page.getByRole("link", { name: /Achievements/ }).click();

    const cards = app.page.locator("[data-testid^=achievement-]");
    await expect
      .poll(
        async () =>
          await cards.evaluateAll((all) => all.map((card) => card.getAttribute("data-testid"))),
      )
      .toEqual(["achievement-7", "achievement-1", "achievement-3", "achievement-4"]);
    expect(await app.page.getByLabel("Locked").count()).toBe(2);
  });

  it("shows the offline screen while offline and the page again after, laughing only once", async () => {
    const app = await session.open("/login");
    await app.page.getByRole("button", { name: "Login" }).waitFor();
    await app.context.setOffline(true);
    await app.page.getByText("No internet hehe ...").waitFor();
    expect(await app.page.getByRole("button", { name: "Login" }).count()).toBe(0);

    await app.context.setOffline(false);
    await app.page.getByRole("button", { name: "Login" }).waitFor();
    expect((await app.calls()).filter((call) => call.command === "not_connected")).toHaveLength(1);
  });

  it("shows a user name with markup as text, on the profile and the leaderboard", async () => {
    const username = `<img src=x onerror=injected=1>${nameCounter++}`;
    const app = await session.open("/signin", windowSizes.signin);
    await fillSignup(app.page, {
      email: "markup@example.com",
      username,
      password: "secret-words1",
    });
    await app.page.waitForURL("**/home");
    await expect.poll(() => profileValue(app.page, "Username :").textContent()).toBe(username);

    // A verified game puts the name on the board.
    await playVerifiedRun(session.backend, { username, password: "secret-words1" });
    await app.page.getByRole("link", { name: /Leaderboard/ }).click();
    await app.page.locator(".leaderboard-row", { hasText: username }).waitFor();
    expect(await app.page.evaluate(() => "injected" in window)).toBe(false);
    expect(await app.page.locator("img[src=x]").count()).toBe(0);
  });

  it("sends a signed-out visitor of a home page back to the login screen", async () => {
    const app = await session.open("/home/leaderboard", windowSizes.home);
    await app.page.waitForURL("**/login");
    await app.page.getByRole("button", { name: "Login" }).waitFor();
  });

  it.each([
    ["/", "/login", "LogIn"],
    ["/index.html", "/login", "LogIn"],
    ["/login/", "/login", "LogIn"],
    ["/signin.html", "/signin", "Sign In"],
    ["/home/achievements", "/login", "LogIn"],
    ["/nowhere/at/all", "/nowhere/at/all", "This page could not be found."],
  ])("a direct load of %s shows the screen of %s", async (path, route, text) => {
    const app = await session.open(path);
    await app.page.getByText(text, { exact: true }).waitFor();
    expect(new URL(app.page.url()).pathname.replace(/\/$/, "")).toBe(route);
  });
});
