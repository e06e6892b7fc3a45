import { resolve } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { seedAccount } from "./fixtures/appSession";
import { startBackend, type Backend } from "./fixtures/backend";
import { engines, type Engine, type Tab } from "./fixtures/engines";
import { startMailCatcher, type MailCatcher } from "./fixtures/mailCatcher";
import { control, field, logIn, pathIs, textShows, waitUntil } from "./fixtures/tabSteps";
import { execFileSync } from "node:child_process";
import { createHostFetch } from "./fixtures/hostFetch";

// Account care as a player meets it in the browser edition, in Chromium: the profile's Account
// part and the reset by mail, against the real server and a real SMTP server on loopback.
const editionDir = resolve(__dirname, "../../out-browser");
// The links the mail carries point here; the test opens their path and token on this server.
const publicUrl = "http://play.invalid";
const password = "pass-words123";
let nameCounter = 0;
const freshName = (stem: string) => `${stem}${Date.now().toString(36)}${nameCounter++}`;
const chromium = engines.find((engine) => engine.name === "Chromium")!;

describe("account care in the browser edition", () => {
  let engine: Engine;
  let backend: Backend;
  let mail: MailCatcher;
  const tabs: Tab[] = [];
  const open = async (path: string) => {
    const tab = await engine.open();
    tabs.push(tab);
    await tab.goto(`${backend.url}${path}`);
    return tab;
  };
  const signedIn = async (username: string, withPassword = password) => {
    const tab = await open("/login");
    await logIn(tab, username, withPassword);
    await pathIs(tab, "/home");
    await tab.click(await control(tab, "Account"));
    return tab;
  };

  beforeAll(async () => {
    if (chromium.unavailable) return;
    mail = await startMailCatcher();
    [backend, engine] = await Promise.all([
      startBackend([
        "--web",
        editionDir,
        "--smtp-url",
        mail.url,
        "--mail-from",
        "noreply@hexbuster.test",
        "--public-url",
        publicUrl,
      ]),
      chromium.launch(),
    ]);
  }, 120_000);
  afterEach(async () => {
    await Promise.all(tabs.splice(0).map((tab) => tab.close().catch(() => undefined)));
  });
  afterAll(async () => {
    await engine?.close();
    await backend?.close();
    await mail?.close();
  });
  const test = it.skipIf(chromium.unavailable !== undefined);

  // Achievement 1 needs only the player's own ticket (a whole replayed game is not needed here).
  const earnFirstAchievement = async (username: string) => {
    const send = createHostFetch();
    const post = (path: string, body: unknown) =>
      send(`${backend.url}${path}`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body),
      });
    await post("/user/login", { username, password });
    const ticket = await post(`/users/${username}/runs`, {});
    const { run } = JSON.parse(ticket.text) as { run: string };
    expect((await post(`/users/${username}/achievements/1`, { run })).status).toBe(201);
  };
  // A verified best on the board, written as the server keeps it.
  const placeOnTheBoard = (username: string) =>
    execFileSync("sqlite3", [
      backend.sqliteFile,
      `UPDATE users SET verified_score = 300 WHERE username = '${username}'`,
    ]);

  test("changes the password in the profile, then logs in with the new one", async () => {
    const username = freshName("cara");
    await seedAccount(backend.url, { username, password });
    const tab = await signedIn(username);
    await tab.type(await field(tab, "Current password"), password);
    await tab.type(await field(tab, "New password"), "kettle-words-9");
    await tab.type(await field(tab, "Confirm new password"), "kettle-words-9");
    await tab.click(await control(tab, "Change password"));
    await textShows(tab, "Password changed.");

    const again = await open("/login");
    await logIn(again, username, "kettle-words-9");
    await pathIs(again, "/home");
  });

  test("downloads a document holding the player's achievements", async () => {
    const username = freshName("dora");
    await seedAccount(backend.url, { username, password });
    await earnFirstAchievement(username);
    const tab = await signedIn(username);
    // What the page hands the browser to save: the link's file name and the document behind it.
    await tab.evaluate(`(() => {
      const blobs = new Map();
      const createObjectURL = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (blob) => {
        const url = createObjectURL(blob);
        blobs.set(url, blob);
        return url;
      };
      HTMLAnchorElement.prototype.click = function () {
        const name = this.download;
        blobs.get(this.href).text().then((text) => { window.saved = { name, text }; });
      };
      return true;
    })()`);
    await tab.click(await control(tab, "Download my data"));
    const saved = await waitUntil<{ name: string; text: string }>(
      tab,
      "window.saved",
      "the saved file",
    );
    expect(saved.name).toBe("hexbuster-account.json");
    const document = JSON.parse(saved.text) as {
      account: { username: string };
      achievements: { id: number; earnedAt: string }[];
    };
    expect(document.account.username).toBe(username);
    expect(document.achievements.map((achievement) => achievement.id)).toEqual([1]);
    expect(document.achievements[0].earnedAt).toMatch(/^\d{4}-\d\d-\d\dT/);
  });

  test("deletes the account: off the board, and the login fails", async () => {
    const username = freshName("edna");
    await seedAccount(backend.url, { username, password });
    placeOnTheBoard(username);
    const onBoard = async () =>
      ((await (await fetch(`${backend.url}/users`)).json()) as { username: string }[]).some(
        (user) => user.username === username,
      );
    expect(await onBoard()).toBe(true);
    const tab = await signedIn(username);
    await tab.click(await control(tab, "Delete account"));
    await textShows(tab, "Your name stays reserved for 30 days");
    await tab.type(await field(tab, "Password"), password);
    await tab.click(await control(tab, "Delete my account"));
    await pathIs(tab, "/login");
    // The board lets the player go once the deletion is stored, within a second of its answer.
    await expect.poll(onBoard, { timeout: 5_000 }).toBe(false);
    await logIn(tab, username, password);
    await textShows(tab, "Username/password incorrect");
  });

  test("resets a forgotten password through the mailed link, once", async () => {
    const username = freshName("flo");
    await seedAccount(backend.url, { username, password });
    const tab = await open("/login");
    await tab.click(await control(tab, "Forgot Password"));
    await pathIs(tab, "/forgot-password");
    await textShows(tab, "a link to choose a new password is mailed");
    await tab.type(await field(tab, "Username"), username);
    await tab.click(await control(tab, "Send"));
    await textShows(tab, "a link is on its way");
    let link = "";
    for (const deadline = Date.now() + 20_000; link === "";) {
      const found = mail
        .messages()
        .filter((message) => message.includes(`${username}@example.com`))
        .map((message) => /http:\/\/play\.invalid(\/reset\?token=[0-9a-f]{64})/.exec(message))
        .find((match) => match !== null);
      if (found) link = found[1];
      else if (Date.now() > deadline) throw new Error("no reset mail arrived");
      else await new Promise((wait) => setTimeout(wait, 150));
    }

    const reset = await open(link);
    await reset.type(await field(reset, "New password"), "lantern-words-7");
    await reset.type(await field(reset, "Confirm password"), "lantern-words-7");
    await reset.click(await control(reset, "Set password"));
    await textShows(reset, "Your password is set");
    const login = await open("/login");
    await logIn(login, username, "lantern-words-7");
    await pathIs(login, "/home");

    const reused = await open(link);
    await reused.type(await field(reused, "New password"), "other-words-8");
    await reused.type(await field(reused, "Confirm password"), "other-words-8");
    await reused.click(await control(reused, "Set password"));
    await textShows(reused, "already used");
  });
});
