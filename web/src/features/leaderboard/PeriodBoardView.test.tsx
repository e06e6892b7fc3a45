import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim } from "../../../tests/unit/hostShim";
import { messages } from "../../messages";
import { LeaderboardPage } from "./LeaderboardPage";

const rows = (within: ParentNode = document) =>
  Array.from(within.querySelectorAll<HTMLElement>(".leaderboard-row")).map(
    (row) => row.textContent,
  );

afterEach(() => vi.restoreAllMocks());

describe("the boards beside all time", () => {
  const week = {
    board: "2026-W53",
    endsAt: "2027-01-04T00:00:00Z",
    entries: [
      { rank: 1, username: "ann", topScore: 90 },
      { rank: 2, username: "bob", topScore: 80 },
    ],
  };
  const around = [5, 6, 7].map((rank) => ({ rank, username: `p${rank}`, topScore: 10 - rank }));

  it("ranks this week as the backend does, with the player's weekly place under it", async () => {
    const shim = installHostShim(
      (url) => {
        if (url.endsWith("/boards/week")) return { status: 200, body: week };
        if (url.endsWith("/p6/rank?board=week"))
          return { status: 200, body: { rank: 6, topScore: 4, around } };
        if (url.endsWith("/p6/following")) return { status: 200, body: [{ username: "bob" }] };
        return { status: 200, body: [] };
      },
      { username: "p6" },
    );
    render(<LeaderboardPage />);
    await userEvent.click(await screen.findByRole("button", { name: "This week" }));
    const place = await screen.findByRole("region", { name: "Your place" });
    expect(rows(place)).toEqual(["5#p55 ptWatchFollow", "6#p64 ptWatch", "7#p73 ptWatchFollow"]);
    expect(rows(document.querySelector(".leaderboard__rows")!)).toEqual([
      "1#ann90 ptWatchFollow",
      "2#bob80 ptWatchUnfollow",
    ]);
    expect(screen.getByRole("timer").textContent).toMatch(/^Ends in /);

    await userEvent.click(screen.getByRole("button", { name: "Follow ann" }));
    await screen.findByRole("button", { name: "Unfollow ann" });
    expect(shim.requests.at(-1)).toMatchObject({
      url: "http://backend.test/users/p6/following/ann",
      method: "PUT",
    });
  });

  it.each([
    ["This week", { ...week, entries: [] }, "No ranked games yet this week"],
    [
      "Following",
      { board: "all", endsAt: null, entries: [] },
      "Follow players from the board to see them here",
    ],
  ])("says in one line that %s has nobody on it", async (button, body, line) => {
    installHostShim(
      (url) => (url.includes("/boards/") ? { status: 200, body } : { status: 200, body: [] }),
      {
        username: "ada",
      },
    );
    render(<LeaderboardPage />);
    await userEvent.click(await screen.findByRole("button", { name: button }));
    await screen.findByText(line);
    expect(screen.queryByText("Top score")).toBeNull();
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
  });

  it.each([
    [0, "Ends in 0 min"],
    [1_000, "Ends in 1 min"],
    [59 * 60_000, "Ends in 59 min"],
    [60 * 60_000, "Ends in 1 h 0 min"],
    [(23 * 60 + 59) * 60_000 + 1, "Ends in 1 d 0 h"],
    [(6 * 24 * 60 + 23 * 60 + 30) * 60_000, "Ends in 6 d 23 h"],
    [-5_000, "Ends in 0 min"],
  ])("counts %i ms down as %s", (ms, text) => {
    expect(messages.boards.endsIn(ms)).toBe(text);
  });

  it.each([
    [["bob"], "You follow bob"],
    [
      Array.from({ length: 10 }, (_, i) => `p${i}`),
      "You follow p0, p1, p2, p3, p4, p5, p6, p7, p8, p9",
    ],
    [
      Array.from({ length: 500 }, (_, i) => `p${i}`),
      "You follow p0, p1, p2, p3, p4, p5, p6, p7, p8, p9 and 490 more",
    ],
  ])("names whom the player follows: %j", (names, text) => {
    expect(messages.boards.youFollow(names)).toBe(text);
  });
});
