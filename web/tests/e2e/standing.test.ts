import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { seedAccount, useAppSession, type AppSession } from "./fixtures/appSession";
import { windowSizes, type AppWindow } from "./fixtures/browser";
import { recordStandings, type Standing } from "./fixtures/standings";
import { playVerifiedRun, todayAsShown } from "./fixtures/verifiedRun";

// Where a player stands, as the screens show it against the real backend: the own row on the
// board or under it with the players around, the share of players per achievement, the profile.
const password = "pass-words123";

/**
 * Notes, on the window, which backend answers have reached the page (by path), a moment after
 * each arrives so the screen has drawn it.
 */
async function noteAnswers(app: AppWindow) {
  await app.context.addInitScript(() => {
    const answered: string[] = [];
    (window as unknown as { answered: string[] }).answered = answered;
    const send = window.host.fetch.bind(window.host);
    window.host.fetch = ((url: string, options?: unknown) =>
      send(url, options as never).finally(() =>
        setTimeout(() => answered.push(new URL(url).pathname), 100),
      )) as typeof window.host.fetch;
  });
}

async function logIn(session: AppSession, username: string, path: string): Promise<AppWindow> {
  const app = await session.open("/login", windowSizes.home);
  await noteAnswers(app);
  await app.page.getByLabel("Username").fill(username);
  await app.page.getByLabel("Password").fill(password);
  await app.page.keyboard.press("Enter");
  await app.page.waitForURL("**/home");
  await app.page.goto(`${session.site.url}${path}`);
  return app;
}

// The answers come slowly on a loaded machine.
const within = { timeout: 20_000 };

const answered = (page: Page, path: string) =>
  page.evaluate(
    (path) => (window as unknown as { answered: string[] }).answered.includes(path),
    path,
  );

describe("the board of three and the player's own place", () => {
  const session = useAppSession(["--leaderboard-size", "3"]);
  // p1 … p9 with 9,000 … 1,000 verified points; the newcomer never played. Of these ten players
  // all have achievement 1, p1–p5 achievement 5, p1–p3 2, p1–p4 3, p1–p2 6, p1 7, nobody 4.
  const players: Standing[] = Array.from({ length: 9 }, (_, i) => ({
    username: `p${i + 1}`,
    password,
    verifiedScore: 9000 - 1000 * i,
    achievements: [
      [1, 2, 3, 5, 6, 7],
      [1, 2, 3, 5, 6],
      [1, 2, 3, 5],
      [1, 3, 5],
      [1, 5],
    ][i] ?? [1],
  }));
  beforeAll(() =>
    recordStandings(session.backend, [
      ...players,
      { username: "newcomer", password, achievements: [1] },
    ]),
  );

  /** The board's rows and the "Your place" rows, as rank, name and a star on the own row. */
  const shown = (page: Page) =>
    page.evaluate(() => {
      const rows = (selector: string) =>
        [...document.querySelectorAll(selector)].map((row) =>
          [
            row.querySelector(".leaderboard-row__rank")?.textContent,
            row.querySelector(".leaderboard-row__who span")?.textContent,
            row.getAttribute("aria-current") === "true" && row.matches(".leaderboard-row--own")
              ? "*"
              : "",
          ].join(" "),
        );
      return {
        board: rows(".leaderboard__rows > .leaderboard-row"),
        yourPlace: rows("section[aria-label='Your place'] > .leaderboard-row"),
      };
    });

  it.each([
    ["in the top list: the own row outlined there", "p2", ["1# p1 ", "2# p2 *", "3# p3 "], []],
    [
      "below the list: under it with two players either side",
      "p6",
      ["1# p1 ", "2# p2 ", "3# p3 "],
      ["4# p4 ", "5# p5 ", "6# p6 *", "7# p7 ", "8# p8 "],
    ],
    ["last: nobody below", "p9", ["1# p1 ", "2# p2 ", "3# p3 "], ["7# p7 ", "8# p8 ", "9# p9 *"]],
    ["never played: no place", "newcomer", ["1# p1 ", "2# p2 ", "3# p3 "], []],
  ])("%s (%s)", async (_, username, board, yourPlace) => {
    const app = await logIn(session, username, "/home/leaderboard");
    await expect
      .poll(
        async () => ({
          answered:
            (await answered(app.page, "/users")) &&
            (await answered(app.page, `/users/${username}/rank`)),
          ...(await shown(app.page)),
        }),
        within,
      )
      .toEqual({ answered: true, board, yourPlace });
    if (yourPlace.length > 0)
      expect(await app.page.getByText("Your place", { exact: true }).count()).toBe(1);
  });

  it("shows on every card the share of players who have it", async () => {
    const app = await logIn(session, "newcomer", "/home/achievements");
    const shares = new Map<string, string>();
    const pages = app.page.getByRole("navigation", { name: "Pages" }).getByRole("button");
    await app.page
      .getByText(/% of players/)
      .first()
      .waitFor();
    for (let page = 0; page < (await pages.count()); page++) {
      await pages.nth(page).click();
      for (const card of await app.page.locator("[data-testid^=achievement-]").all())
        shares.set(
          (await card.getAttribute("data-testid"))!,
          (await card.locator(".achievement-card__share").textContent())!,
        );
    }
    expect(Object.fromEntries(shares)).toEqual({
      "achievement-1": "100.0 % of players",
      "achievement-2": "30.0 % of players",
      "achievement-3": "40.0 % of players",
      "achievement-4": "0.0 % of players",
      "achievement-5": "50.0 % of players",
      "achievement-6": "20.0 % of players",
      "achievement-7": "10.0 % of players",
    });
  });
});

describe("the profile's games, verified best and rank", () => {
  const session = useAppSession();
  const played = { username: "played", password };
  let best = 0;
  beforeAll(async () => {
    await seedAccount(session.backend.url, played);
    // Two verified games; a player with more points stands above.
    for (let game = 0; game < 2; game++)
      best = Math.max(best, (await playVerifiedRun(session.backend, played)).score);
    await recordStandings(session.backend, [
      { username: "leader", password, verifiedScore: 1_000_000 },
      { username: "newcomer", password },
    ]);
  }, 120_000);

  const profileValue = (page: Page, label: string) =>
    page.locator(".profile__row", { has: page.getByText(label, { exact: true }) }).locator("span");

  it.each([
    [
      "two verified games, second on the board",
      "played",
      () => ["2", `${best} pt on ${todayAsShown()}`, "2#"],
    ],
    ["no game yet", "newcomer", () => ["0", "none yet", "not ranked yet"]],
  ])("%s", async (_, username, expected) => {
    const app = await logIn(session, username, "/home");
    await expect
      .poll(
        () =>
          Promise.all(
            ["Games played :", "Verified best :", "Rank :"].map((label) =>
              profileValue(app.page, label)
                .textContent({ timeout: 1000 })
                .catch(() => null),
            ),
          ),
        within,
      )
      .toEqual(expected());
  });
});
