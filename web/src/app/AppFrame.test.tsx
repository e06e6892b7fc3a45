import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { installHostShim } from "../../tests/unit/hostShim";
import { AppFrame } from "./AppFrame";
import { useAppState } from "./AppState";
import { startupDelayMs } from "./useStartupStep";

function StartedProbe() {
  const { appState } = useAppState();
  return <p>{appState.appStarted ? "started" : "starting"}</p>;
}

function showFrameOn(documentPath: string) {
  window.history.replaceState(null, "", documentPath);
  render(
    <MemoryRouter initialEntries={[documentPath]}>
      <Routes>
        <Route element={<AppFrame />}>
          <Route path="*" element={<StartedProbe />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

const notConnectedCount = (calls: Array<{ command: string }>) =>
  calls.filter((call) => call.command === "not_connected").length;

describe("the app frame's start-up step", () => {
  let online: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.useFakeTimers();
    online = vi.spyOn(window.navigator, "onLine", "get").mockReturnValue(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    online.mockRestore();
  });

  it("opened online: laughs once and starts the app after the delay", () => {
    const shim = installHostShim();
    showFrameOn("/login");
    expect(notConnectedCount(shim.calls)).toBe(1);
    expect(screen.getByText("starting")).toBeTruthy();
    act(() => vi.advanceTimersByTime(startupDelayMs - 1));
    expect(screen.getByText("starting")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText("started")).toBeTruthy();
    expect(notConnectedCount(shim.calls)).toBe(1);
  });

  it("opened offline: shows the offline screen and waits for the network", () => {
    online.mockReturnValue(false);
    const shim = installHostShim();
    showFrameOn("/login");
    expect(screen.getByText("No internet hehe ...")).toBeTruthy();
    act(() => vi.advanceTimersByTime(startupDelayMs * 2));
    expect(notConnectedCount(shim.calls)).toBe(0);

    online.mockReturnValue(true);
    act(() => {
      window.dispatchEvent(new Event("online"));
    });
    expect(notConnectedCount(shim.calls)).toBe(1);
    expect(screen.getByText("starting")).toBeTruthy();
    act(() => vi.advanceTimersByTime(startupDelayMs));
    expect(screen.getByText("started")).toBeTruthy();
  });

  it("opened on a home path (back from a game): started at once, no laugh", () => {
    const shim = installHostShim();
    showFrameOn("/home");
    expect(screen.getByText("started")).toBeTruthy();
    act(() => vi.advanceTimersByTime(startupDelayMs));
    expect(notConnectedCount(shim.calls)).toBe(0);
  });
});

describe("the app frame's line about an unreachable server", () => {
  let online: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.useFakeTimers();
    online = vi.spyOn(window.navigator, "onLine", "get").mockReturnValue(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    online.mockRestore();
  });

  // Asking again more often than this would load the server for nothing while it recovers.
  const backendCheckIntervalMs = 5000;
  const line = () => screen.queryByText(/The server cannot be reached right now/);
  const passMs = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  it("shows while the server is away, asks again every few seconds, and goes once it answers", async () => {
    let serverUp = false;
    const shim = installHostShim(() => {
      if (!serverUp) throw new Error("connection refused");
      return { status: 200, body: [] };
    });
    showFrameOn("/login");
    await passMs(0);
    expect(line()).not.toBeNull();
    expect(shim.requests).toHaveLength(1);

    await passMs(backendCheckIntervalMs - 1);
    expect(shim.requests).toHaveLength(1);
    await passMs(1);
    expect(shim.requests).toHaveLength(2);
    expect(line()).not.toBeNull();

    serverUp = true;
    await passMs(backendCheckIntervalMs);
    expect(line()).toBeNull();
    await passMs(backendCheckIntervalMs * 10);
    expect(shim.requests).toHaveLength(3);
  });

  it.each([
    ["a busy server (503)", { status: 503 }, false],
    ["a gateway that cannot reach it (502)", { status: 502 }, true],
  ])("counts %s as away: %s", async (_case, answer, away) => {
    installHostShim(() => answer);
    showFrameOn("/home");
    await passMs(0);
    expect(line() !== null).toBe(away);
  });

  it.each([
    ["the offline screen", "/login", false],
    ["a page that needs no server", "/no/such/page", true],
  ])("is not shown on %s", async (_case, path, networkUp) => {
    online.mockReturnValue(networkUp);
    installHostShim(() => {
      throw new Error("connection refused");
    });
    showFrameOn(path);
    await passMs(backendCheckIntervalMs * 2);
    expect(line()).toBeNull();
  });
});
