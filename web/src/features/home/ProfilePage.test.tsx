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

  it.each<[string, unknown, string[]]>([
    [
      "lists the runs held for review, newest first, the rest counted",
      [
        { score: 900, date: "2026-12-18T10:00:00Z", held: [{ code: "slow_motion", detail: "…" }] },
        { score: 120, date: "2026-12-17T10:00:00Z", held: [{ code: "unpaced", detail: "…" }] },
        { score: 640, date: "not a date", held: [{ code: "signals", detail: "…" }] },
        { score: 50, date: "2026-12-01T10:00:00Z", held: [] },
        { score: 40, date: "2026-11-01T10:00:00Z", held: [] },
      ],
      ["900 pt on 18 Dec 2026", "120 pt on 17 Dec 2026", "640 pt on not a date", "and 2 more"],
    ],
    ["passes over entries without a score", [{ date: "2026-12-18" }, null, "x"], []],
    ["shows no list without held runs", [], []],
    ["shows no list for an answer without the field", undefined, []],
  ])("%s", async (_case, heldRuns, shown) => {
    installHostShim(
      () => ({
        status: 200,
        body: { gamesPlayed: 7, verifiedBest: null, rank: null, heldRuns },
      }),
      { username: "ada" },
    );
    render(<ProfilePage />);
    await screen.findByText("Games played :");
    const label = screen.queryByText("Under review :", { exact: true });
    const items = [...(label?.parentElement?.querySelectorAll("li") ?? [])];
    expect(items.map((item) => item.textContent)).toEqual(shown);
    expect(label === null).toBe(shown.length === 0);
  });

  it.each<[string, Record<string, unknown>, string | null, string[]]>([
    [
      "says a hidden player is off the boards, why, and which runs do not count",
      {
        hidden: true,
        hiddenReason: "abusive name",
        decidedRuns: [
          { score: 900, date: "2026-12-18T10:00:00Z", state: "removed", reason: "cheat" },
          { score: 300, date: "2026-12-17T10:00:00Z", state: "rejected", reason: "" },
          { score: 200, date: "2026-12-16T10:00:00Z", state: "public", reason: "x" },
        ],
      },
      "hidden from the leaderboards by a moderator (abusive name)",
      ["900 pt on 18 Dec 2026, removed: cheat", "300 pt on 17 Dec 2026, rejected after review"],
    ],
    ["says nothing of moderation for a player untouched by it", { hidden: false }, null, []],
  ])("%s", async (_case, moderation, hiddenLine, decided) => {
    installHostShim(
      () => ({
        status: 200,
        body: { gamesPlayed: 7, verifiedBest: null, rank: null, ...moderation },
      }),
      { username: "ada" },
    );
    render(<ProfilePage />);
    await screen.findByText("Games played :");
    expect(screen.queryByText("Leaderboards :") && valueOf("Leaderboards :")).toBe(hiddenLine);
    const label = screen.queryByText("Not counted :", { exact: true });
    const items = [...(label?.parentElement?.querySelectorAll("li") ?? [])];
    expect(items.map((item) => item.textContent)).toEqual(decided);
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
