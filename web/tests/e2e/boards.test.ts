import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppSession } from "./fixtures/appSession";
import { axeFindings } from "./fixtures/axe";
import { windowSizes } from "./fixtures/browser";
import { recordStandings } from "./fixtures/standings";

// The leaderboard's boards against the real backend: all time, this week with its countdown, and
// the player's own circle, filled by following a player from this week's board.
const password = "pass-words123";

// The answers come slowly on a loaded machine.
const within = { timeout: 20_000 };

/** The rows of the board shown, as rank and name. */
const shownRows = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll(".leaderboard__rows > .leaderboard-row")].map(
      (row) =>
        `${row.querySelector(".leaderboard-row__rank")?.textContent} ` +
        `${row.querySelector(".leaderboard-row__who span")?.textContent}`,
    ),
  );

describe("switching boards and following a player", () => {
  const session = useAppSession();
  // The veteran's best is old: on all time only. The rookie played this week.
  beforeAll(() =>
    recordStandings(session.backend, [
      { username: "veteran", password, verifiedScore: 9000 },
      { username: "rookie", password, verifiedScore: 500, weekScore: 500 },
      { username: "viewer", password },
    ]),
  );

  it("shows each board, and a player followed from this week's board on Following", async () => {
    const app = await session.open("/login", windowSizes.home);
    const page = app.page;
    await page.getByLabel("Username").fill("viewer");
    await page.getByLabel("Password").fill(password);
    await page.keyboard.press("Enter");
    await page.waitForURL("**/home");
    await page.goto(`${session.site.url}/home/leaderboard`);
    const boards = page.getByRole("group", { name: "Board" });

    await expect.poll(() => shownRows(page), within).toEqual(["1# veteran", "2# rookie"]);
    expect(
      await boards.getByRole("button", { name: "All time" }).getAttribute("aria-pressed"),
    ).toBe("true");

    await boards.getByRole("button", { name: "Following" }).click();
    await page.getByText("Follow players from the board to see them here").waitFor(within);

    await boards.getByRole("button", { name: "This week" }).click();
    await expect.poll(() => shownRows(page), within).toEqual(["1# rookie"]);
    await expect(page.getByRole("timer").textContent()).resolves.toMatch(
      /^Ends in (\d+ d \d+ h|\d+ h \d+ min|\d+ min)$/,
    );
    await page.getByRole("button", { name: "Follow rookie" }).click();
    await page.getByRole("button", { name: "Unfollow rookie" }).waitFor(within);
    // The switch, the countdown and the follow controls as a screen reader and the keyboard meet them.
    expect(await axeFindings(page)).toEqual([]);

    await boards.getByRole("button", { name: "Following" }).click();
    await expect.poll(() => shownRows(page), within).toEqual(["1# rookie"]);
    await page.getByText("You follow rookie").waitFor(within);
    expect(await axeFindings(page)).toEqual([]);

    await boards.getByRole("button", { name: "All time" }).click();
    await expect.poll(() => shownRows(page), within).toEqual(["1# veteran", "2# rookie"]);
  });
});
