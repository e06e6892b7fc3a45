import { execFile } from "node:child_process";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { seedAccount } from "./fixtures/appSession";
import { serverBinary, startBackend, type Backend } from "./fixtures/backend";
import { engines, type Engine, type Tab } from "./fixtures/engines";
import { ownProfile } from "./fixtures/ownProfile";
import { recordStandings } from "./fixtures/standings";
import {
  control,
  logIn,
  pageText,
  pathIs,
  signUp,
  textShows,
  waitUntil,
} from "./fixtures/tabSteps";
import { playVerifiedRun, todayAsShown } from "./fixtures/verifiedRun";

// The browser edition as a player gets it: `hexbuster-server --web` serving the built pages and
// the browser host, no test shim, in every browser engine that runs on this machine.
const editionDir = resolve(__dirname, "../../out-browser");
const password = "pass-words123";
let nameCounter = 0;
const freshName = (stem: string) => `${stem}${Date.now().toString(36)}${nameCounter++}`;

/**
 * The size and place of the page in the tab, and whether the window controls show: once the page
 * has loaded with its stylesheets (before, the body has the browser's own width; a busy machine
 * showed it).
 */
const layout = `document.readyState === "complete" && document.body && (() => {
  const box = document.body.getBoundingClientRect();
  const controls = document.querySelector(".title-bar__controls");
  return { width: box.width, height: box.height,
           centred: Math.abs(box.left - (innerWidth - box.width) / 2) <= 1,
           controlsShown: controls ? getComputedStyle(controls).display !== "none" : false };
})()`;

/** Waits for the server's request log to show a line, and answers its match. */
async function logged(backend: Backend, line: RegExp, within = 20_000): Promise<RegExpExecArray> {
  for (const deadline = Date.now() + within; ;) {
    const found = line.exec(backend.log());
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`the server never logged ${line}`);
    await new Promise((wait) => setTimeout(wait, 150));
  }
}

async function bestScoreOf(backend: Backend, username: string): Promise<number | undefined> {
  const users = (await (await fetch(`${backend.url}/users`)).json()) as {
    username: string;
    topScore: number;
  }[];
  return users.find((user) => user.username === username)?.topScore;
}

/** The watch links `hexbuster-server admin review list` prints for the held runs, by run. */
async function reviewLinks(backend: Backend): Promise<Map<string, string>> {
  const { stdout } = await promisify(execFile)(serverBinary, [
    "admin",
    "review",
    "list",
    "--json",
    "--database",
    `sqlite:${backend.sqliteFile}`,
  ]);
  const queue = JSON.parse(stdout) as { run: string; watch: string }[];
  return new Map(queue.map(({ run, watch }) => [run, watch]));
}

/** A page on another site (another host name for the loopback) that tries writes to the backend. */
async function foreignSite(): Promise<{ url: string; close(): Promise<void> }> {
  const server: Server = createServer((_, response) => {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!doctype html><title>elsewhere</title><p>elsewhere</p>");
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://localhost:${port}`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

describe.each(engines)("the browser edition in $name", ({ name, unavailable, launch }) => {
  let engine: Engine;
  let backend: Backend;
  const tabs: Tab[] = [];
  const open = async (path: string) => {
    const tab = await engine.open();
    tabs.push(tab);
    await tab.goto(`${backend.url}${path}`);
    return tab;
  };

  beforeAll(async () => {
    if (unavailable) return;
    [backend, engine] = await Promise.all([startBackend(["--web", editionDir]), launch()]);
  }, 120_000);
  // Each test's tabs close with it: WebKit's driver holds one session at a time.
  afterEach(async () => {
    await Promise.all(tabs.splice(0).map((tab) => tab.close().catch(() => undefined)));
  });
  afterAll(async () => {
    await engine?.close();
    await backend?.close();
  });
  const test = it.skipIf(unavailable !== undefined);
  if (unavailable) console.warn(`${name} does not run here: ${unavailable}`);

  test("signs up into a home of the desktop's size and stays signed in across a reload", async () => {
    const username = freshName("ada");
    const tab = await open("/signin");
    await signUp(tab, { email: `${username}@example.com`, username, password: "secret-words1" });
    await pathIs(tab, "/home");
    await textShows(tab, username);
    expect(await tab.evaluate(pageText)).toContain(`${username}@example.com`);
    expect(await waitUntil(tab, layout, "the page's layout")).toEqual({
      width: 700,
      height: 850,
      centred: true,
      controlsShown: false,
    });

    await tab.click(await control(tab, "Achievements"));
    await pathIs(tab, "/home/achievements");
    // The menu moves once the list is in; a click in between would miss it.
    await waitUntil(
      tab,
      `document.querySelector("[data-testid^=achievement-]") !== null`,
      "achievements",
    );
    await tab.click(await control(tab, "Leaderboard"));
    await pathIs(tab, "/home/leaderboard");
    await textShows(tab, "Nobody is on the board yet.");
    // With a verified game the player has a row on the board; after the reload the page still
    // knows whose it is.
    await playVerifiedRun(backend, { username, password: "secret-words1" });
    await tab.goto(`${backend.url}/home/leaderboard`);
    await waitUntil(
      tab,
      `document.querySelector(".leaderboard-row--own")?.innerText.includes(${JSON.stringify(username)})`,
      "the player's own row",
    );
    expect(await tab.evaluate("location.pathname")).toBe("/home/leaderboard");
    // The music starts with the player's gestures on the home screen (where the engine can play
    // audio at all).
    if (engine.playsAudio) await logged(backend, /GET \/browser-host\/bg\.mp3 200/);
  });

  test("refuses a wrong password, then logs in to the profile with its verified game", async () => {
    const username = freshName("bea");
    await seedAccount(backend.url, { username, password });
    const { score } = await playVerifiedRun(backend, { username, password });
    const tab = await open("/login");
    await logIn(tab, username, "wrong123");
    await waitUntil(tab, `document.querySelector("[role=alert]")?.textContent`, "a refusal");
    expect(await tab.evaluate("location.pathname")).toBe("/login");
    expect(await waitUntil(tab, layout, "the page's layout")).toMatchObject({
      width: 400,
      height: 650,
      centred: true,
    });

    await tab.goto(`${backend.url}/login`);
    await logIn(tab, username, password);
    await pathIs(tab, "/home");
    await textShows(tab, `Best score : ${score} pt`);
    const { rank } = (await (await fetch(`${backend.url}/users/${username}/profile`)).json()) as {
      rank: number;
    };
    await textShows(tab, `Games played : 1`);
    await textShows(tab, `Verified best : ${score} pt on ${todayAsShown()}`);
    await textShows(tab, `Rank : ${rank}#`);
  });

  test("ranks the leaderboard and lists earned achievements first", async () => {
    const stem = freshName("lb");
    const players = [
      { username: `${stem}a`, password, verifiedScore: 300, achievements: [1, 7] },
      { username: `${stem}b`, password, verifiedScore: 900 },
    ];
    await recordStandings(backend, players);
    const tab = await open("/login");
    await logIn(tab, players[0].username, password);
    await pathIs(tab, "/home");
    await tab.click(await control(tab, "Leaderboard"));
    const ours = `[...document.querySelectorAll(".leaderboard-row")].map((row) => row.innerText
       .replace(/\\s+/g, "")).filter((text) => text.includes(${JSON.stringify(stem)}))
       .map((text) => text.replace(/^\\d+#/, "")).join(",")`;
    expect(await waitUntil(tab, ours, "our rows")).toBe(`${stem}b900ptWatch,${stem}a300ptWatch`);

    await tab.click(await control(tab, "Achievements"));
    const cards = `[...document.querySelectorAll("[data-testid^=achievement-]")]
       .map((card) => card.dataset.testid).join(",")`;
    await waitUntil(
      tab,
      `${cards}.startsWith("achievement-7,achievement-1,achievement-")`,
      "the earned achievements first",
    );
  });

  test("plays a whole game with keys, with the unlock toast, back home with the score recorded", async () => {
    const username = freshName("gam");
    await seedAccount(backend.url, { username, password });
    const tab = await open("/login");
    await logIn(tab, username, password);
    await pathIs(tab, "/home");
    await tab.click(await control(tab, "Play"));
    await pathIs(tab, "/play/index.html");
    expect(await waitUntil(tab, layout, "the page's layout")).toMatchObject({
      width: 809,
      height: 832,
      centred: true,
    });
    await textShows(tab, "Achievement unlocked", 60_000);
    // Turn and fire until the troll faces end the game and the page goes home, at a person's pace:
    // a script's dozens of taps a second would hold the run for review.
    for (let round = 0; ; round++) {
      if ((await tab.evaluate<string>("location.pathname").catch(() => "")) === "/home") break;
      await tab.keyDown(round % 8 < 4 ? "ArrowLeft" : "ArrowRight");
      await tab.press("Space");
      await tab.keyUp(round % 8 < 4 ? "ArrowLeft" : "ArrowRight");
      if (round % 12 === 11) await tab.press("KeyR");
      await new Promise((wait) => setTimeout(wait, 150));
    }
    await textShows(tab, username);
    const posted = await logged(backend, new RegExp(`POST /users/${username}/score/(\\d+) 200`));
    // A game a person played in real time is public: on the board, nothing held for review (the
    // page sent its checkpoints while it was played), and home tells of no review.
    expect(await bestScoreOf(backend, username)).toBe(Number(posted[1]));
    expect(backend.log()).toMatch(
      new RegExp(`POST /users/${username}/runs/[^/ ]+/checkpoints 204`),
    );
    expect((await ownProfile(backend.url, { username, password })).heldRuns).toEqual([]);
    expect(await tab.evaluate(pageText)).not.toContain("Under review");
    const earned = (await (
      await fetch(`${backend.url}/users/${username}/achievements`)
    ).json()) as { id: number }[];
    expect(earned.map((entry) => entry.id)).toContain(1);
  }, 300_000);

  test("plays a held run from the moderator's watch link, nobody signed in, to its score", async () => {
    const username = freshName("held");
    await seedAccount(backend.url, { username, password });
    const { score, run } = await playVerifiedRun(
      backend,
      { username, password },
      { unpaced: true },
    );
    expect((await fetch(`${backend.url}/runs/${run}`)).status).toBe(404);
    const link = (await reviewLinks(backend)).get(run);
    expect(link).toMatch(/^\/play\/index\.html\?run=[\w-]+&key=[\w-]+$/);
    const tab = await open(link!);
    await textShows(tab, `Watching ${username}: ${score} pt`, 60_000);
    // At real speed, as it was played: the banner tells the score the playback reached.
    await textShows(tab, `The run of ${username} ended at ${score} pt`, 400_000);
  }, 600_000);

  test("refuses writes that another site's page sends, signed in or not", async () => {
    const username = freshName("vic");
    await seedAccount(backend.url, { username, password });
    const tab = await open("/login");
    await logIn(tab, username, password);
    await pathIs(tab, "/home");
    const elsewhere = await foreignSite();
    try {
      await tab.goto(elsewhere.url);
      const intruder = freshName("intruder");
      const sent = await tab.evaluate<string[]>(`Promise.all([
        fetch(${JSON.stringify(`${backend.url}/users/${username}/score/999`)},
              { method: "POST", mode: "no-cors", credentials: "include" }),
        fetch(${JSON.stringify(`${backend.url}/user/signin`)},
              { method: "POST", mode: "no-cors", headers: { "Content-Type": "text/plain" },
                body: ${JSON.stringify(JSON.stringify({ username: intruder, email: "i@example.com", password }))} }),
      ].map((request) => request.then(() => "sent", (error) => "failed: " + error)))`);
      expect(sent).toHaveLength(2);
      await logged(backend, /POST \/user\/signin 403/);
      await logged(backend, new RegExp(`POST /users/${username}/score/999 (401|403)`));
      // Neither on the board (no verified score) nor in the victim's own record.
      expect(await bestScoreOf(backend, username)).toBeUndefined();
      const record = await fetch(`${backend.url}/user/login`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ username, password }),
      });
      expect(((await record.json()) as { topScore: number }).topScore).toBe(0);
      expect(await bestScoreOf(backend, intruder)).toBeUndefined();
    } finally {
      await elsewhere.close();
    }
  });
});
