import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from "react-router-dom";
import { installHostShim } from "../../../tests/unit/hostShim";
import { AppStateContext } from "../../app/AppState";
import { homeAfterHeldRun, paths } from "../../paths";
import { HomeFrame } from "./HomeFrame";
import { outboxCheckIntervalMs } from "./useOutboxNews";

// Plays the host's `outbox` command: each call hands over the next answer (the last one repeats);
// `refused` plays a host without the command (the browser edition).
function installOutbox(answers: unknown[], topScore = 0) {
  const shim = installHostShim(undefined, { username: "ada", topScore });
  const invoke = window.host.invoke.bind(window.host);
  let looks = 0;
  window.host.invoke = (async (command: string, args?: Record<string, unknown>) => {
    if (command !== "outbox") return invoke(command, args);
    const answer = answers[Math.min(looks++, answers.length - 1)];
    if (answer === refused) throw "command outbox not found";
    return answer;
  }) as typeof window.host.invoke;
  return { looks: () => looks, calls: shim.calls };
}
const refused = Symbol("refused");

function GoToBoard() {
  const navigate = useNavigate();
  return (
    <button type="button" onClick={() => navigate(paths.leaderboard)}>
      to the board
    </button>
  );
}

/** The address home shows, for a test to read. */
function Address() {
  const { pathname, search } = useLocation();
  return <output data-testid="address">{`${pathname}${search}`}</output>;
}

function showHome(entry: string = paths.home) {
  render(
    <AppStateContext.Provider
      value={{ appState: { appStarted: true }, setAppState: () => undefined }}
    >
      <MemoryRouter initialEntries={[entry]}>
        <Address />
        <Routes>
          <Route path={paths.home} element={<HomeFrame />}>
            <Route index element={<GoToBoard />} />
            <Route path={paths.leaderboard} element={<p>the board</p>} />
          </Route>
        </Routes>
      </MemoryRouter>
    </AppStateContext.Provider>,
  );
}

const scoreWaits = { waiting: [{ path: "/users/ada/score/120" }], delivered: [] };
const nothing = { waiting: [], delivered: [] };
const notice = () => screen.queryByText(/Your last score is kept/);
const toastTitles = () =>
  [...document.querySelectorAll(".toast-div:not(.toast-div--review) b")].map(
    (title) => title.textContent,
  );
/** What the toasts saying that a run is held for review say. */
const reviewToasts = () =>
  [...document.querySelectorAll(".toast-div--review")].map((toast) =>
    toast.textContent?.replace(/\s+/g, " "),
  );
const passMs = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

// The first render loads the whole home frame; on a loaded machine that alone can pass the default
// 5 s a test may take.
describe("home and the host's outbox", { timeout: 30_000 }, () => {
  beforeEach(() => {
    vi.useFakeTimers();
    // No sound device in the test: the toast shows without its sound.
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.querySelectorAll(".toastify").forEach((toast) => toast.remove());
  });

  it("shows the notice while the score waits, then announces what was recorded late", async () => {
    const outbox = installOutbox([
      scoreWaits,
      scoreWaits,
      {
        waiting: [],
        delivered: [
          { path: "/users/ada/score/120", status: 200, data: { topScore: 120 } },
          { path: "/users/ada/achievements/2", status: 201, data: { id: 9 } },
          { path: "/users/ada/achievements/5", status: 409, data: { error: "earned" } },
        ],
      },
      nothing,
    ]);
    showHome();
    await passMs(0);
    expect(notice()).not.toBeNull();
    expect(toastTitles()).toEqual([]);

    await passMs(outboxCheckIntervalMs);
    expect(outbox.looks()).toBe(2);
    expect(notice()).not.toBeNull();

    await passMs(outboxCheckIntervalMs);
    expect(notice()).toBeNull();
    expect(toastTitles()).toEqual(["Hehe ! "]);

    // Nothing waits any more: home stops looking.
    await passMs(outboxCheckIntervalMs * 10);
    expect(outbox.looks()).toBe(3);
  });

  it("looks again at the next showing, where a late achievement is toasted", async () => {
    const outbox = installOutbox([
      nothing,
      { waiting: [], delivered: [{ path: "/users/ada/achievements/7", status: 201 }] },
      nothing,
    ]);
    showHome();
    await passMs(outboxCheckIntervalMs * 3);
    expect(outbox.looks()).toBe(1);
    expect(notice()).toBeNull();

    act(() => screen.getByText("to the board").click());
    await passMs(0);
    expect(screen.getByText("the board")).toBeTruthy();
    expect(outbox.looks()).toBe(2);
    expect(toastTitles()).toEqual(["Score keeper 3"]);
  });

  it.each([
    ["raises the best score the host holds to what the backend answered", 40, 120],
    ["keeps a better score the host already holds", 300, null],
  ])("a score taken late %s", async (_case, held, stored) => {
    const outbox = installOutbox(
      [
        {
          waiting: [],
          delivered: [
            { path: "/users/ada/score/120", status: 200, data: { topScore: 120, verified: true } },
          ],
        },
      ],
      held,
    );
    showHome();
    await passMs(0);
    const stores = outbox.calls.filter((call) => call.command === "set_user");
    expect(stores.map((call) => (call.args.user as { topScore: number }).topScore)).toEqual(
      stored === null ? [] : [stored],
    );
  });

  it("tells once, in its own toast, that the run of the game just ended is held for review", async () => {
    installOutbox([nothing]);
    showHome(homeAfterHeldRun(640));
    await passMs(0);
    expect(reviewToasts()).toEqual([
      "Under reviewYour score of 640 pt is held for review and is not on the leaderboard for now.",
    ]);
    expect(toastTitles()).toEqual([]);
    // The address forgets it: showing another page and coming back tells nothing more.
    expect(screen.getByTestId("address").textContent).toBe(paths.home);
    act(() => screen.getByText("to the board").click());
    await passMs(0);
    expect(reviewToasts()).toHaveLength(1);
  });

  it("tells of a score taken late and held for review, beside what else was recorded late", async () => {
    installOutbox([
      {
        waiting: [],
        delivered: [
          {
            path: "/users/ada/score/90",
            status: 200,
            data: { topScore: 0, verified: true, held: [{ code: "unpaced", detail: "…" }] },
          },
          { path: "/users/ada/achievements/2", status: 201, data: { id: 2 } },
        ],
      },
      nothing,
    ]);
    showHome();
    await passMs(0);
    expect(reviewToasts()).toEqual([
      "Under reviewYour score of 90 pt is held for review and is not on the leaderboard for now.",
    ]);
    expect(toastTitles()).toEqual(["Hehe ! "]);
  });

  it("tells nothing of a review after a public game", async () => {
    installOutbox([
      {
        waiting: [],
        delivered: [
          {
            path: "/users/ada/score/90",
            status: 200,
            data: { topScore: 90, verified: true, held: [] },
          },
        ],
      },
    ]);
    showHome(`${paths.home}?heldScore=x`);
    await passMs(0);
    expect(reviewToasts()).toEqual([]);
  });

  it("shows nothing and stops looking with a host that has no outbox", async () => {
    const outbox = installOutbox([refused]);
    showHome();
    await passMs(outboxCheckIntervalMs * 3);
    expect(outbox.looks()).toBe(1);
    expect(notice()).toBeNull();
    expect(toastTitles()).toEqual([]);
  });
});
