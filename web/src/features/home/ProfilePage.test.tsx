import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../../../tests/unit/hostShim";
import { ProfilePage } from "./ProfilePage";

afterEach(() => vi.restoreAllMocks());

const valueOf = (label: string) =>
  screen.getByText(label, { exact: true }).parentElement!.querySelector("span")!.textContent;

describe("the profile's standing", () => {
  it.each<[string, FakeAnswer, [string, string, string]]>([
    [
      "a ranked player with a verified best",
      {
        status: 200,
        body: {
          gamesPlayed: 5,
          verifiedBest: { score: 640, date: "2026-12-16T07:59:12Z" },
          rank: 12,
        },
      },
      ["5", "640 pt on 16 Dec 2026", "12#"],
    ],
    [
      "a player without a verified run",
      { status: 200, body: { gamesPlayed: 0, verifiedBest: null, rank: null } },
      ["0", "none yet", "not ranked yet"],
    ],
  ])("shows %s", async (_case, answer, [games, best, rank]) => {
    const shim = installHostShim(() => answer, { username: "a/da", topScore: 640 });
    render(<ProfilePage />);
    // Nothing, not even the host's part, before both answers are in.
    expect(screen.getByRole("status").textContent).toBe("Loading…");
    expect(screen.queryByText("Username :")).toBeNull();
    await screen.findByText("Games played :");
    expect([valueOf("Games played :"), valueOf("Verified best :"), valueOf("Rank :")]).toEqual([
      games,
      best,
      rank,
    ]);
    expect(shim.requests[0].url).toBe("http://backend.test/users/a%2Fda/profile");
    // Without a game played the page says how to start one.
    expect(
      screen.queryByText("No games played yet. Press Play to start your first.") !== null,
    ).toBe(games === "0");
  });

  it("keeps to what the host holds when the server does not answer", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const shim = installHostShim(() => ({ status: 503 }), { username: "ada", topScore: 640 });
    render(<ProfilePage />);
    await screen.findByText("640 pt");
    await waitFor(() => expect(shim.requests).toHaveLength(1));
    expect(screen.queryByText("Games played :")).toBeNull();
  });
});
