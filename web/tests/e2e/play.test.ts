import { createHash } from "node:crypto";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { crc32 } from "node:zlib";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import { windowSizes, type AppWindow } from "./fixtures/browser";
import { aimUntilTheEnd, watchTheField } from "./fixtures/aimingPlayer";
import { createHostFetch } from "./fixtures/hostFetch";
import { ownProfile } from "./fixtures/ownProfile";
import { todayAsShown } from "./fixtures/verifiedRun";

// The play page's client area: 809 × 832 with the system frame on.
const playViewport = { width: 809, height: 832 };
// Pictures of what the journeys showed, for a person to look at.
const screenshotDir = resolve(__dirname, "../../test-results/screens");
const password = "pass-words123";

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

/**
 * Signs a fresh account in and opens the play page. `prepare` runs on the window before the page
 * loads (to install init scripts that stand between the page and the host).
 */
async function openPlayPage(
  username: string,
  prepare?: (app: AppWindow) => Promise<void>,
): Promise<AppWindow> {
  const app = await signedInWindow(username, prepare);
  await app.page.goto(`${session.site.url}/play/index.html`);
  return app;
}

/** Signs a fresh account in, in a window of the play page's size still on the login screen. */
async function signedInWindow(
  username: string,
  prepare?: (app: AppWindow) => Promise<void>,
): Promise<AppWindow> {
  await seedAccount(session.backend.url, { username, password });
  const app = await session.open("/login", playViewport);
  await prepare?.(app);
  await signInWindow(app, username);
  return app;
}

type Proof = { run: string; recording: string };

interface HeldScorePost {
  url: string;
  proof: Proof;
}

interface SentCheckpoint {
  url: string;
  body: { length: number; sha256: string };
}

/**
 * Keeps the page's end-of-game score post from the backend and hands it to the test instead, so
 * the test can send it, and altered copies of it, itself. The checkpoints the page sends while the
 * game is played go on to the backend, and the test sees each.
 */
async function holdScorePost(
  app: AppWindow,
): Promise<{ post: Promise<HeldScorePost>; checkpoints: SentCheckpoint[] }> {
  let hand: (post: HeldScorePost) => void = () => undefined;
  const post = new Promise<HeldScorePost>((found) => (hand = found));
  const checkpoints: SentCheckpoint[] = [];
  await app.context.exposeFunction("__holdScorePost", (url: string, proof: Proof) =>
    hand({ url, proof }),
  );
  await app.context.exposeFunction(
    "__checkpointSent",
    (url: string, body: SentCheckpoint["body"]) => void checkpoints.push({ url, body }),
  );
  await app.context.addInitScript(() => {
    const seen = window as unknown as {
      __holdScorePost: (url: string, body: unknown) => void;
      __checkpointSent: (url: string, body: unknown) => void;
    };
    const send = window.host.fetch.bind(window.host);
    window.host.fetch = ((url: string, options?: { body?: unknown }) => {
      if (/\/checkpoints$/.test(url)) seen.__checkpointSent(url, options?.body);
      if (!/\/score\/\d+$/.test(url)) return send(url, options);
      seen.__holdScorePost(url, options?.body);
      return Promise.resolve({ ok: false, status: 0, data: {} });
    }) as typeof window.host.fetch;
  });
  return { post, checkpoints };
}

/** A backend client signed in as `username`, outside the pages. */
async function signedInClient(username: string) {
  const send = createHostFetch();
  const post = async (url: string, body?: unknown) => {
    const { status, text } = await send(url, {
      method: "POST",
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status, data: text === "" ? {} : (JSON.parse(text) as Record<string, unknown>) };
  };
  const login = await post(`${session.backend.url}/user/login`, { username, password });
  if (login.status !== 200) throw new Error(`login of ${username} answered ${login.status}`);
  return { post };
}

const userUrl = (username: string) =>
  `${session.backend.url}/users/${encodeURIComponent(username)}`;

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

/**
 * Fires and turns until the troll faces get through and the jumpscare ends the game; the page then
 * goes home (with word of a held run in its address, which home then drops).
 */
async function playToTheEnd(app: AppWindow) {
  await app.page.locator("#game-canvas").waitFor();
  await app.page.keyboard.down("ArrowLeft");
  const firing = setInterval(
    () => void app.page.keyboard.press("Space").catch(() => undefined),
    120,
  );
  try {
    await app.page.waitForURL((url) => url.pathname === "/home", { timeout: 150_000 });
  } finally {
    clearInterval(firing);
  }
}

/**
 * An init script that runs the play page's clock at half speed: `performance.now` and the
 * animation frames' timestamps advance half a millisecond for each one that passes, as in a page
 * slowed down to play a game in slow motion.
 */
function halfSpeedClock() {
  if (!location.pathname.startsWith("/play/")) return;
  const realNow = performance.now.bind(performance);
  const slowed = (time: number) => time / 2;
  performance.now = () => slowed(realNow());
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => requestFrame((time) => callback(slowed(time)));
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

/** A user whose best verified run the ranked-game test recorded, with its score. */
let verifiedRun: { username: string; score: number; recording: string } | undefined;

describe("ranked games: the backend records only what it has seen played", () => {
  it("records a game played with keys to its end once its replay reaches the score, and refuses every proof that does not hold", async () => {
    const username = freshName("ranked");
    let held!: Awaited<ReturnType<typeof holdScorePost>>;
    const app = await openPlayPage(username, async (app) => {
      held = await holdScorePost(app);
    });
    await playToTheEnd(app);
    const { url, proof } = await held.post;
    const finalScore = (await storedUser(app)).topScore;
    expect(url).toBe(`${userUrl(username)}/score/${finalScore}`);

    const player = await signedInClient(username);
    const other = freshName("other");
    await seedAccount(session.backend.url, { username: other, password });
    const othersTicket = await (await signedInClient(other)).post(`${userUrl(other)}/runs`);
    expect(othersTicket.status).toBe(201);

    const recording = Buffer.from(proof.recording, "base64");
    // While it was played, the page vouched for ever longer settled parts of the very recording it
    // then sent, about every 10 s of the game.
    expect(held.checkpoints.length).toBeGreaterThan(0);
    for (const [index, { url: target, body }] of held.checkpoints.entries()) {
      expect(target).toBe(`${userUrl(username)}/runs/${encodeURIComponent(proof.run)}/checkpoints`);
      expect(body.length).toBeGreaterThan(
        index === 0 ? 0 : held.checkpoints[index - 1].body.length,
      );
      expect(body.length).toBeLessThan(recording.length);
      expect(body.sha256).toBe(
        createHash("sha256").update(recording.subarray(0, body.length)).digest("hex"),
      );
    }
    const flipped = Buffer.from(recording);
    flipped[flipped.length >> 1] ^= 0x10;
    const refused: [string, string, Proof | undefined, number][] = [
      ["the score changed by one", `${userUrl(username)}/score/${finalScore + 1}`, proof, 422],
      [
        "one byte of the recording flipped",
        url,
        { ...proof, recording: flipped.toString("base64") },
        422,
      ],
      [
        "the recording cut short",
        url,
        { ...proof, recording: recording.subarray(0, recording.length >> 1).toString("base64") },
        422,
      ],
      ["another user's ticket", url, { ...proof, run: String(othersTicket.data.run) }, 422],
      ["no body", url, undefined, 400],
      ["achievement 7 the run never reached", `${userUrl(username)}/achievements/7`, proof, 422],
    ];
    for (const [what, target, body, status] of refused)
      expect.soft((await player.post(target, body)).status, what).toBe(status);
    expect(await bestScoreOf(username)).toBeUndefined();
    expect((await fetch(`${userUrl(username)}/runs/best`)).status).toBe(404);
    expect(await earned(username)).not.toContain(7);

    // The proof as the page made it: the backend's native replay of the browser's recording ends on
    // the same score.
    expect(await player.post(url, proof)).toEqual({
      status: 200,
      data: { topScore: finalScore, verified: true, held: [] },
    });
    expect(await bestScoreOf(username)).toBe(finalScore);
    const best = await (await fetch(`${userUrl(username)}/runs/best`)).json();
    expect(best).toMatchObject({ username, score: finalScore, recording: proof.recording });

    // The ticket is spent: it carries no other score, and a retry answers the first result.
    expect((await player.post(`${userUrl(username)}/score/${finalScore + 1}`, proof)).status).toBe(
      422,
    );
    expect(await player.post(url, proof)).toEqual({
      status: 200,
      data: { topScore: finalScore, verified: true, held: [] },
    });
    expect(await bestScoreOf(username)).toBe(finalScore);
    verifiedRun = { username, score: finalScore, recording: proof.recording };
  }, 240_000);

  it("holds a game whose page clock ran at half speed for slow motion: home and the profile say it is under review", async () => {
    const username = freshName("slow");
    const app = await openPlayPage(username, async (app) => {
      await app.context.addInitScript(halfSpeedClock);
      await app.context.addInitScript(watchTheField);
    });
    // Slow motion shows over several checkpoints: a game that lasts, aimed. On the wall clock it
    // lasts twice as long as it says.
    await app.page.locator("#game-canvas").waitFor();
    let home = false;
    const leaving = app.page
      .waitForURL((url) => url.pathname === "/home", { timeout: 500_000 })
      .then(() => (home = true));
    await aimUntilTheEnd(app.page, () => home);
    await leaving;
    const finalScore = (await storedUser(app)).topScore;

    const toast = app.page.locator(".toast-div--review");
    await toast.getByText("Under review", { exact: true }).waitFor();
    expect(await toast.innerText()).toContain(
      `Your score of ${finalScore} pt is held for review and is not on the leaderboard for now.`,
    );
    expect(await app.page.locator(".toast-div--review").count()).toBe(1);
    expect(new URL(app.page.url()).search).toBe("");
    const held = app.page.getByRole("group").filter({ hasText: "Under review :" });
    await held.getByText(`${finalScore} pt on ${todayAsShown()}`, { exact: true }).waitFor();
    // A picture at home's size, once the toast has slid into place.
    mkdirSync(screenshotDir, { recursive: true });
    await app.page.setViewportSize(windowSizes.home);
    await app.page.waitForFunction(() => {
      const box = document.querySelector(".toastify")?.getBoundingClientRect();
      return box !== undefined && Math.abs(innerHeight - 15 - box.bottom) < 1;
    });
    await app.page.screenshot({ path: `${screenshotDir}/held-run-home-700x850.png` });

    // Recorded and verified, but off the board and not watchable; the player's own profile says why.
    expect(await bestScoreOf(username)).toBeUndefined();
    expect((await fetch(`${userUrl(username)}/runs/best`)).status).toBe(404);
    const { heldRuns } = await ownProfile(session.backend.url, { username, password });
    expect(heldRuns).toHaveLength(1);
    expect(heldRuns![0].score).toBe(finalScore);
    expect(heldRuns![0].held.map((reason) => reason.code)).toContain("slow_motion");
    // Nobody else learns of it.
    const others = await (await fetch(`${userUrl(username)}/profile`)).json();
    expect(others).not.toHaveProperty("heldRuns");
  }, 600_000);

  it("plays an unranked game from a local seed when no ticket can be had, and says so once", async () => {
    const username = freshName("unranked");
    const app = await openPlayPage(username, async (app) => {
      await app.context.addInitScript(() => {
        const send = window.host.fetch.bind(window.host);
        window.host.fetch = ((url: string, options?: unknown) =>
          /\/runs$/.test(url)
            ? Promise.reject(new Error("backend unreachable"))
            : send(url, options as never)) as typeof window.host.fetch;
        // Counts the notices shown, whether or not they are still on screen.
        (window as unknown as { noticesShown: number }).noticesShown = 0;
        new MutationObserver((changes) => {
          for (const change of changes)
            for (const node of change.addedNodes)
              if (node instanceof Element && node.textContent?.includes("will not be ranked"))
                (window as unknown as { noticesShown: number }).noticesShown += 1;
        }).observe(document, { childList: true, subtree: true });
      });
    });
    await expect.poll(() => litPixels(app.page), { timeout: 20_000 }).toBeGreaterThan(10_000);
    await app.page
      .locator(".toast-div", { hasText: "This game will not be ranked" })
      .waitFor({ state: "attached" });
    // Several seconds of play: achievement 1 came and went without a post.
    await app.page.waitForTimeout(3000);
    expect(
      await app.page.evaluate(() => (window as unknown as { noticesShown: number }).noticesShown),
    ).toBe(1);
    expect(await app.page.getByText("Achievement unlocked !").count()).toBe(0);
    expect(await earned(username)).toEqual([]);
  });
});

/**
 * Opens the watch mode of the play page for `watched`. Every score the HUD draws, every text of the
 * watch banner and every backend call of the watch page reach the test; `bestRun` replaces the
 * backend's answer for the run when given.
 */
async function openWatchPage(watched: string, bestRun?: unknown) {
  const viewer = freshName("viewer");
  const shown = { scores: [] as string[], banners: [] as string[], calls: [] as string[] };
  const app = await signedInWindow(viewer, async (app) => {
    await app.context.exposeFunction("__scoreShown", (score: string) => shown.scores.push(score));
    await app.context.exposeFunction("__backendCall", (call: string) => shown.calls.push(call));
    await app.context.exposeFunction("__bannerShown", (text: string) => shown.banners.push(text));
    await app.context.addInitScript((bestRun) => {
      if (!new URLSearchParams(location.search).has("watch")) return;
      const report = window as unknown as {
        __scoreShown(score: string): void;
        __bannerShown(text: string): void;
        __backendCall(call: string): void;
      };
      let shownBanner = "";
      new MutationObserver(() => {
        const text = document.querySelector(".watch-banner")?.textContent;
        if (text && text !== shownBanner) report.__bannerShown((shownBanner = text));
      }).observe(document, { childList: true, subtree: true, characterData: true });
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      let previous = "";
      let lastScore = "";
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        if (previous === "Score : " && text !== lastScore) report.__scoreShown((lastScore = text));
        previous = text;
        return fillText.call(this, text, ...rest);
      };
      const send = window.host.fetch.bind(window.host);
      window.host.fetch = ((url: string, options?: { method?: string }) => {
        report.__backendCall(`${options?.method ?? "GET"} ${new URL(url).pathname}`);
        if (bestRun !== undefined && url.endsWith("/runs/best"))
          return Promise.resolve({ ok: true, status: 200, data: bestRun });
        return send(url, options as never);
      }) as typeof window.host.fetch;
    }, bestRun);
  });
  const logged = session.backend.log().length;
  await app.page.goto(`${session.site.url}/play/index.html?watch=${encodeURIComponent(watched)}`);
  /** What the server has done since the watch page opened, one request a line. */
  const requests = () => session.backend.log().slice(logged);
  return { app, shown, requests };
}

describe("watching a player's best run", () => {
  const recorded = () => {
    if (!verifiedRun) throw new Error("needs the verified run of the ranked-game test");
    return verifiedRun;
  };

  it("plays the run back to the score it was recorded with, posts nothing and returns to the board", async () => {
    const run = recorded();
    const { app, shown, requests } = await openWatchPage(run.username);
    await app.page
      .locator(".watch-banner", { hasText: `Watching ${run.username}: ${run.score} pt` })
      .waitFor();
    await app.page.waitForURL("**/home/leaderboard", { timeout: 200_000 });
    // The server saw the run fetched and nothing written to any player: no ticket, score or
    // achievement (the viewer's own sign-in may still be logging).
    expect(requests()).toMatch(/ GET \/users\/[^ ]+\/runs\/best 200 /);
    expect(requests()).not.toMatch(/ (POST|PUT|PATCH|DELETE) \/users\//);
    // The HUD counts a wounding hit only at the next kill; the banner shows the score reached.
    expect(shown.scores.length).toBeGreaterThan(0);
    expect(shown.banners.at(-1)).toBe(`The run of ${run.username} ended at ${run.score} pt`);
    expect(shown.calls).toEqual([`GET /users/${encodeURIComponent(run.username)}/runs/best`]);
  }, 240_000);

  it("returns to the board on Esc", async () => {
    const { app, shown } = await openWatchPage(recorded().username);
    await expect.poll(() => shown.scores.length, { timeout: 20_000 }).toBeGreaterThan(0);
    await app.page.keyboard.press("Escape");
    await app.page.waitForURL("**/home/leaderboard");
  });

  it("says so instead of playing a run recorded under other rules", async () => {
    const run = recorded();
    // The rules identity sits after the magic and the version; the checksum is kept valid, so
    // only the identity differs.
    const bytes = Buffer.from(run.recording, "base64");
    bytes[5] ^= 0xff;
    bytes.writeUInt32LE(crc32(bytes.subarray(0, bytes.length - 4)), bytes.length - 4);
    const { app, shown } = await openWatchPage(run.username, {
      ...run,
      recording: bytes.toString("base64"),
    });
    await app.page.locator(".watch-banner", { hasText: "another version of the game" }).waitFor();
    expect(shown.scores).toEqual([]);
  });
});
