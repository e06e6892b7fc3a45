import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import type { AppWindow } from "./fixtures/browser";

// The play page's client area: 809 × 832 with the system frame on.
const playViewport = { width: 809, height: 832 };
const password = "pass123";

const session = useAppSession();
let nameCounter = 0;
const freshName = (stem: string) => `${stem}${Date.now().toString(36)}${nameCounter++}`;

/** Logs `username` in through the window's own bridge (so its cookie jar holds the session) and stores the record. */
async function signInWindow(app: AppWindow, username: string) {
  await app.page.evaluate(
    async ({ username, password }) => {
      const answer = await window.host.fetch(`${window.host.backend}/user/login`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: { username, password },
      });
      if (!answer.ok) throw new Error(`login answered ${answer.status}`);
      await window.host.invoke("set_user", { user: answer.data });
    },
    { username, password },
  );
}

async function openPlayPage(username: string): Promise<AppWindow> {
  await seedAccount(session.backend.url, { username, password });
  const app = await session.open("/login", playViewport);
  await signInWindow(app, username);
  await app.page.goto(`${session.site.url}/play/index.html`);
  return app;
}

/** How many pixels of the game canvas are not black: the arena, turret and HUD once the game draws. */
const litPixels = (page: Page) =>
  page.evaluate(() => {
    const canvas = document.getElementById("game-canvas") as HTMLCanvasElement;
    const { data } = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height);
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 30) lit++;
    return lit;
  });

/** The user record the page last stored in the host with `set_user`. */
async function storedUser(app: AppWindow): Promise<{ username: string; topScore: number }> {
  const stored = (await app.calls()).filter((call) => call.command === "set_user").at(-1)?.args as
    { user: { username: string; topScore: number } } | undefined;
  if (!stored) throw new Error("the page stored no user");
  return stored.user;
}

/** Fires and turns until the troll faces get through and the jumpscare ends the game; the page then goes home. */
async function playToTheEnd(app: AppWindow) {
  await app.page.locator("#game-canvas").waitFor();
  await app.page.keyboard.down("ArrowLeft");
  const firing = setInterval(
    () => void app.page.keyboard.press("Space").catch(() => undefined),
    120,
  );
  try {
    await app.page.waitForURL("**/home", { timeout: 150_000 });
  } finally {
    clearInterval(firing);
  }
}

async function earned(username: string): Promise<number[]> {
  const response = await fetch(
    `${session.backend.url}/users/${encodeURIComponent(username)}/achievements`,
  );
  return ((await response.json()) as { id: number }[]).map((entry) => entry.id);
}

async function bestScoreOf(username: string): Promise<number | undefined> {
  const response = await fetch(`${session.backend.url}/users`);
  const users = (await response.json()) as { username: string; topScore: number }[];
  return users.find((user) => user.username === username)?.topScore;
}

describe("the play page in the browser against the real backend", () => {
  it('shows only "Not logged in" in white without a signed-in user, and never fetches the game', async () => {
    const app = await session.open("/login", playViewport);
    const requested: string[] = [];
    app.page.on("request", (request) => requested.push(new URL(request.url()).pathname));
    await app.page.goto(`${session.site.url}/play/index.html`);

    const message = app.page.getByText("Not logged in", { exact: true });
    await message.waitFor();
    expect(await message.evaluate((element) => getComputedStyle(element).color)).toBe(
      "rgb(255, 255, 255)",
    );
    expect(await app.page.locator("#game-canvas").count()).toBe(0);
    expect(await app.page.title()).toBe("play");
    expect(requested.filter((path) => path.startsWith("/play/game"))).toEqual([]);
  });

  it("runs the game, announces achievement 1 only when the backend records it, and keeps the keyboard on the canvas", async () => {
    const username = freshName("play");
    const app = await openPlayPage(username);

    await expect.poll(() => litPixels(app.page), { timeout: 20_000 }).toBeGreaterThan(10_000);
    const toast = app.page.locator(".toast-div");
    await toast.getByText("Achievement unlocked !", { exact: true }).waitFor();
    const title = toast.getByText("Play for the first time", { exact: true });
    expect(await title.evaluate((element) => getComputedStyle(element).color)).toBe(
      "rgb(128, 128, 128)",
    );
    expect(await earned(username)).toEqual([1]);

    await app.page.mouse.click(804, 826);
    await expect
      .poll(() => app.page.evaluate(() => document.activeElement?.id))
      .toBe("game-canvas");

    // A second game: the backend answers that achievement 1 is already earned, so nothing is shown.
    const refused = new Promise<string>((found) =>
      app.page.on(
        "console",
        (message) => message.text().startsWith("Response status: ") && found(message.text()),
      ),
    );
    await app.page.reload();
    expect(await refused).toBe("Response status: 409");
    expect(await app.page.locator(".toast-div").count()).toBe(0);
  });

  it('sends a user name with "/", " " and "?" percent-encoded as one path segment', async () => {
    const username = freshName("we/ird name?");
    const app = await openPlayPage(username);
    await app.page.locator(".toast-div").getByText("Play for the first time").waitFor();
    expect(await earned(username)).toEqual([1]);
  });

  it("keeps a higher best score when the final score is below it, but still stores the user and posts the score", async () => {
    const username = freshName("best");
    await seedAccount(session.backend.url, { username, password });
    const app = await session.open("/login", playViewport);
    await signInWindow(app, username);
    const record = await app.page.evaluate(() => window.host.invoke("get_user"));
    const hostBest = 1_000_000;
    await app.page.evaluate(
      ([user, best]) =>
        window.host.invoke("set_user", { user: { ...(user as object), topScore: best } }),
      [record, hostBest] as const,
    );
    await app.page.goto(`${session.site.url}/play/index.html`);

    await playToTheEnd(app);
    expect(await storedUser(app)).toMatchObject({ username, topScore: hostBest });
    await expect.poll(() => bestScoreOf(username)).toBeDefined();
    expect(await bestScoreOf(username)).toBeLessThan(hostBest);
  }, 180_000);

  it("plays a game to its end: posts the final score under an encoded name, raises the best score through set_user and returns home", async () => {
    const username = freshName("end we/ird?");
    const app = await openPlayPage(username);

    await playToTheEnd(app);
    const finalScore = (await storedUser(app)).topScore;
    await expect.poll(() => bestScoreOf(username)).toBe(finalScore);
    await app.page.getByText(`${finalScore} pt`, { exact: true }).waitFor();
  }, 180_000);
});
