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
      users.map((u, i) => `${i + 1}#${u.username}100 pt`),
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

  it("shows only the header after an empty list", async () => {
    const shim = installHostShim(() => ({ status: 200, body: [] }));
    render(<LeaderboardPage />);
    await screen.findByText("Top score");
    await waitFor(() => expect(shim.requests).toHaveLength(1));
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(rows()).toHaveLength(0);
    expect(screen.queryByRole("alert")).toBeNull();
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
});
