import { render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { installHostShim } from "../../../tests/unit/hostShim";
import { LeaderboardPage } from "./LeaderboardPage";

const rows = () => Array.from(document.querySelectorAll<HTMLElement>(".leaderboard-row"));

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

  it.each([
    ["an empty list", { status: 200, body: [] }],
    ["a refusal", { status: 503 }],
  ])("shows only the header after %s", async (_case, answer) => {
    installHostShim(() => answer);
    render(<LeaderboardPage />);
    await screen.findByText("Top score");
    await waitFor(() => expect(rows()).toHaveLength(0));
  });
});
