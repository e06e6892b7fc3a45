import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../../../tests/unit/hostShim";
import { AchievementsPage } from "./AchievementsPage";

const shownIds = () =>
  screen
    .queryAllByTestId(/^achievement-/)
    .map((card) => Number(card.dataset.testid!.replace("achievement-", "")));

const currentPage = () =>
  screen.getByRole("navigation", { name: "Pages" }).querySelector("[aria-current=page]")!
    .textContent;

afterEach(() => vi.restoreAllMocks());

describe("the achievements list", () => {
  it("asks for the signed-in user's earned achievements with the name as one path segment", async () => {
    const shim = installHostShim(() => ({ status: 200, body: [{ id: 1 }, { id: 7 }] }), {
      username: "a/b ?c",
    });
    render(<AchievementsPage />);
    await waitFor(() => expect(shownIds()).toEqual([7, 1, 3, 4]));
    expect(shim.requests.map((request) => request.url)).toContain(
      "http://backend.test/users/a%2Fb%20%3Fc/achievements",
    );
  });

  it.each([
    ["with nothing earned, says how to earn one", [], true],
    ["with one earned, says nothing of the kind", [{ id: 5 }], false],
  ])("%s", async (_case, earned, said) => {
    installHostShim(() => ({ status: 200, body: earned }), { username: "ada" });
    render(<AchievementsPage />);
    // While the earned list is on its way no card shows, locked or not, and no pager.
    expect(shownIds()).toEqual([]);
    expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Loading…");
    await waitFor(() => expect(shownIds()).toHaveLength(4));
    const line = screen.queryByText("No achievements earned yet. Play a game to earn your first.");
    expect(line !== null).toBe(said);
  });

  it.each<[string, () => FakeAnswer]>([
    ["refused", () => ({ status: 500 })],
    [
      "not answered",
      () => {
        throw new Error("connection refused");
      },
    ],
  ])(
    "says it could not load when the request is %s, locking nothing, and loads on Try again",
    async (_case, failing) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      let answer = failing;
      installHostShim(() => answer(), { username: "ada" });
      render(<AchievementsPage />);
      await screen.findByText("Could not load your achievements.");
      expect(screen.queryAllByLabelText("Locked")).toHaveLength(0);

      answer = () => ({ status: 200, body: [{ id: 3 }] });
      await userEvent.click(screen.getByRole("button", { name: "Try again" }));
      await waitFor(() => expect(shownIds()).toEqual([3, 4, 7, 2]));
      expect(screen.getAllByLabelText("Locked")).toHaveLength(3);
    },
  );

  it("narrowing on page 2 moves to page 1; filtering to nothing and back shows page 1 again", async () => {
    const user = userEvent.setup();
    installHostShim(() => ({ status: 200, body: [] }), { username: "ada" });
    render(<AchievementsPage />);
    await user.click(await screen.findByRole("button", { name: "2" }));
    expect(shownIds()).toEqual([6, 1, 5]);

    await user.type(screen.getByLabelText("Search"), "score");
    expect(shownIds()).toEqual([7, 6, 5]);
    expect(currentPage()).toBe("1");

    await user.clear(screen.getByLabelText("Search"));
    await user.click(screen.getByRole("button", { name: "Filters" }));
    const filters = await screen.findByRole("dialog");
    await user.click(within(filters).getByRole("checkbox", { name: "Locked" }));
    expect(shownIds()).toEqual([]);
    expect(
      screen.getAllByRole("button", { name: /^\d$/ }).map((button) => button.textContent),
    ).toEqual(["1"]);

    await user.click(within(filters).getByRole("checkbox", { name: "Locked" }));
    expect(shownIds()).toEqual([3, 4, 7, 2]);
    expect(currentPage()).toBe("1");
  });

  it("shows on every card how many players have it, beside the tier", async () => {
    installHostShim(
      (url) =>
        url.endsWith("/achievements/stats")
          ? {
              status: 200,
              body: {
                players: 8,
                achievements: [1, 2, 3, 4, 5, 6, 7].map((id) => ({
                  id,
                  share: id === 3 ? 0.124 : 1 / id,
                })),
              },
            }
          : { status: 200, body: [] },
      { username: "ada" },
    );
    render(<AchievementsPage />);
    const card = await screen.findByTestId("achievement-3");
    await within(card).findByText("12.4 % of players");
    expect(within(card).getByText("Legandary")).toBeTruthy();
    expect(within(screen.getByTestId("achievement-4")).getByText("25.0 % of players")).toBeTruthy();
  });

  it("shows the tiers alone when the shares cannot be had", async () => {
    const shim = installHostShim(
      (url) => (url.endsWith("/achievements/stats") ? { status: 503 } : { status: 200, body: [] }),
      { username: "ada" },
    );
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<AchievementsPage />);
    await waitFor(() => expect(shim.requests).toHaveLength(2));
    await waitFor(() => expect(shownIds()).toEqual([3, 4, 7, 2]));
    expect(screen.queryByText(/% of players/)).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
