import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../../../tests/unit/hostShim";
import { LeaderboardPage } from "./LeaderboardPage";

const rows = () => Array.from(document.querySelectorAll<HTMLElement>(".leaderboard-row"));

afterEach(() => vi.restoreAllMocks());

describe("the leaderboard", () => {
  it("keeps the backend's order and marks first place gold, second and third purple", async () => {
    const users = ["ann", "bob", "cy", "dee", "eve"].map((username) => ({
      username,
      topScore: 100,
    }));
    installHostShim(() => ({ status: 200, body: users }));
    render(<LeaderboardPage />);
    await waitFor(() => expect(rows()).toHaveLength(5));
    expect(rows().map((row) => row.textContent)).toEqual(
      users.map((u, i) => `${i + 1}#${u.username}100 ptWatch`),
    );
    expect(rows().map((row) => /leaderboard-row--(\w+)/.exec(row.className)?.[1])).toEqual([
      "gold",
      "purple",
      "purple",
      "plain",
      "plain",
    ]);
    expect(rows()[0].classList.contains("gradient-dashed-border")).toBe(true);
  });

  it("after an empty list says nobody is on the board yet, with no headings over nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const shim = installHostShim(() => ({ status: 200, body: [] }));
    render(<LeaderboardPage />);
    await screen.findByText("Nobody is on the board yet. Play a game to be the first.");
    // The board and the player's own standing.
    await waitFor(() => expect(shim.requests).toHaveLength(2));
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(rows()).toHaveLength(0);
    expect(screen.queryByText("Top score")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows neither headings nor an empty-board line while the board is on its way", async () => {
    installHostShim(() => ({ status: 200, body: [{ username: "ann", topScore: 5 }] }));
    render(<LeaderboardPage />);
    expect(screen.getByRole("status").textContent).toBe("Loading…");
    expect(screen.queryByText("Top score")).toBeNull();
    expect(screen.queryByText(/Nobody is on the board/)).toBeNull();
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(screen.getByText("Top score")).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each<[string, () => FakeAnswer]>([
    ["a refusal", () => ({ status: 503 })],
    [
      "no answer",
      () => {
        throw new Error("connection refused");
      },
    ],
    ["an answer that is not a list", () => ({ status: 200, body: { error: "?" } })],
  ])(
    "after %s says it could not load, and shows the board on Try again",
    async (_case, failing) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      let answer = failing;
      installHostShim(() => answer());
      render(<LeaderboardPage />);
      await screen.findByText("Could not load the leaderboard.");
      expect(rows()).toHaveLength(0);

      answer = () => ({ status: 200, body: [{ username: "ann", topScore: 5 }] });
      await userEvent.click(screen.getByRole("button", { name: "Try again" }));
      await waitFor(() => expect(rows()).toHaveLength(1));
      expect(screen.queryByText("Could not load the leaderboard.")).toBeNull();
    },
  );

  const board = (names: string[]) => names.map((username, i) => ({ username, topScore: 900 - i }));
  const answering =
    (users: unknown, standing: unknown) =>
    (url: string): FakeAnswer =>
      url.endsWith("/rank") ? { status: 200, body: standing } : { status: 200, body: users };
  const ownRows = () => rows().filter((row) => row.getAttribute("aria-current") === "true");

  it.each<[string, FakeAnswer]>([
    [
      "with its standing",
      {
        status: 200,
        body: { rank: 2, topScore: 899, around: [{ rank: 1, username: "ann", topScore: 900 }] },
      },
    ],
    ["without its standing", { status: 404 }],
  ])(
    "highlights the signed-in player's row on the board %s, with no second copy",
    async (_case, standing) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      installHostShim(
        (url) =>
          url.endsWith("/rank") ? standing : { status: 200, body: board(["ann", "ada", "bob"]) },
        { username: "ada" },
      );
      render(<LeaderboardPage />);
      await waitFor(() => expect(ownRows()).toHaveLength(1));
      expect(ownRows()[0].textContent).toContain("2#ada");
      expect(screen.queryByRole("region", { name: "Your place" })).toBeNull();
    },
  );

  it("shows the player's place and two players either side under the board when off it", async () => {
    const around = [7, 8, 9, 10, 11, 12, 13].map((rank) => ({
      rank,
      username: rank === 10 ? "ada" : `p${rank}`,
      topScore: 100 - rank,
    }));
    installHostShim(answering(board(["ann", "bob"]), { rank: 10, topScore: 90, around }), {
      username: "a/da",
    });
    render(<LeaderboardPage />);
    const place = await screen.findByRole("region", { name: "Your place" });
    const placed = Array.from(place.querySelectorAll(".leaderboard-row")).map(
      (row) => row.textContent,
    );
    expect(placed).toEqual([
      "8#p892 ptWatch",
      "9#p991 ptWatch",
      "10#ada90 ptWatch",
      "11#p1189 ptWatch",
      "12#p1288 ptWatch",
    ]);
  });

  it("shows nothing under the board for a player without a verified score", async () => {
    const shim = installHostShim(
      answering(board(["ann"]), { rank: null, topScore: null, around: [] }),
      { username: "ada" },
    );
    render(<LeaderboardPage />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    await waitFor(() => expect(shim.requests).toHaveLength(2));
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(screen.queryByRole("region", { name: "Your place" })).toBeNull();
  });

  it("offers Watch on every row, opening the play page on that player's run", async () => {
    installHostShim(answering(board(["ann", "a b/?"]), { rank: null, around: [] }), {
      username: "x",
    });
    render(<LeaderboardPage />);
    const watch = await screen.findByRole("link", { name: "Watch a b/?" });
    expect(watch.getAttribute("href")).toBe("/play/index.html?watch=a%20b%2F%3F");
    expect(screen.getAllByRole("link", { name: /^Watch / })).toHaveLength(2);
  });
});
