import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { installHostShim } from "../../../tests/unit/hostShim";
import { AchievementsPage } from "./AchievementsPage";

const shownIds = () =>
  screen
    .queryAllByTestId(/^achievement-/)
    .map((card) => Number(card.dataset.testid!.replace("achievement-", "")));

const currentPage = () =>
  screen.getByRole("navigation", { name: "Pages" }).querySelector("[aria-current=page]")!
    .textContent;

describe("the achievements list", () => {
  it("asks for the signed-in user's earned achievements with the name as one path segment", async () => {
    const shim = installHostShim(() => ({ status: 200, body: [{ id: 1 }, { id: 7 }] }), {
      username: "a/b ?c",
    });
    render(<AchievementsPage />);
    await waitFor(() => expect(shownIds()).toEqual([7, 1, 3, 4]));
    expect(shim.requests[0].url).toBe("http://backend.test/users/a%2Fb%20%3Fc/achievements");
  });

  it("shows every entry locked when the request is refused", async () => {
    const shim = installHostShim(() => ({ status: 500 }), { username: "ada" });
    render(<AchievementsPage />);
    await waitFor(() => expect(shim.requests).toHaveLength(1));
    // The answer is handed over in promise callbacks; a task queued after them sees their result.
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(screen.getAllByLabelText("Locked")).toHaveLength(4);
  });

  it("narrowing on page 2 moves to page 1; filtering to nothing and back shows page 1 again", async () => {
    const user = userEvent.setup();
    installHostShim(() => ({ status: 200, body: [] }), { username: "ada" });
    render(<AchievementsPage />);
    await user.click(screen.getByRole("button", { name: "2" }));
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
});
