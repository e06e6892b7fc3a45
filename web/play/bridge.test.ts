import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RecordedRun } from "../../game/loader/game";
import { installHostShim, type FakeAnswer } from "../tests/unit/hostShim";
import { PageBridge, scoreAnswerWaitMs } from "./bridge";
import { sha256Hex } from "./checkpoints";

const user = {
  username: "a/da",
  email: "ada@example.com",
  password: "secret1",
  topScore: 0,
  createdAt: "",
};
const ticket = { run: "r 1", seed: 7n };
const recording = Uint8Array.from({ length: 300 }, (_, i) => i & 0xff);
const run: RecordedRun = {
  recording: () => recording.slice(),
  settledRecording: () => recording.slice(0, 200),
  rulesIdentity: () => "ab",
};

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("checkpoints of a ranked game", () => {
  it("posts the settled recording's length and SHA-256 to the run's own route, not durable", async () => {
    const shim = installHostShim(() => ({ status: 204 }), user);
    const fetch = vi.spyOn(window.host, "fetch");
    const bridge = new PageBridge(user, ticket, run, () => undefined);
    bridge.frameRan(9_990);
    bridge.frameRan(10_010);
    await vi.waitFor(() => expect(shim.requests).toHaveLength(1));
    expect(shim.requests[0]).toEqual({
      url: "http://backend.test/users/a%2Fda/runs/r%201/checkpoints",
      method: "POST",
      body: JSON.stringify({ length: 200, sha256: await sha256Hex(recording.slice(0, 200)) }),
    });
    expect(fetch.mock.calls[0][1]?.durable).toBeUndefined();
  });

  it("sends none without a ticket, nor after the score", async () => {
    const shim = installHostShim(() => ({ status: 204 }), user);
    new PageBridge(user, null, run, () => undefined).frameRan(60_000);
    const scored = new PageBridge(user, ticket, run, () => undefined);
    scored.updateScore(120);
    scored.frameRan(60_000);
    await vi.waitFor(() => expect(shim.requests).toHaveLength(1));
    await new Promise((settled) => setTimeout(settled, 50));
    expect(shim.requests.map((request) => request.url)).toEqual([
      "http://backend.test/users/a%2Fda/score/120",
    ]);
  });
});

describe("the end of a game", () => {
  const held = { topScore: 90, verified: true, held: [{ code: "slow_motion", detail: "…" }] };
  it.each<[string, string, FakeAnswer]>([
    ["a public run", "/home", { status: 200, body: { topScore: 120, verified: true, held: [] } }],
    ["a run held for review", "/home?heldScore=120", { status: 200, body: held }],
    ["an answer without held", "/home", { status: 200, body: { topScore: 120 } }],
    ["a refusal", "/home", { status: 422, body: { error: "no", held: held.held } }],
    ["a post kept for later", "/home", { status: 503 }],
  ])("after %s, goes to %s", async (_case, home, answer) => {
    installHostShim(() => answer, user);
    const leave = vi.fn();
    const bridge = new PageBridge(user, ticket, run, leave);
    bridge.updateScore(120);
    bridge.endGame();
    await vi.waitFor(() => expect(leave).toHaveBeenCalledOnce());
    expect(leave).toHaveBeenCalledWith(home);
  });

  it("goes home without waiting longer than its bound for an answer that does not come", async () => {
    vi.useFakeTimers();
    installHostShim(() => ({ status: 200, body: {} }), user);
    window.host.fetch = () => new Promise(() => undefined);
    const leave = vi.fn();
    const bridge = new PageBridge(user, ticket, run, leave);
    bridge.updateScore(120);
    bridge.endGame();
    await vi.advanceTimersByTimeAsync(scoreAnswerWaitMs - 1);
    expect(leave).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(leave).toHaveBeenCalledWith("/home");
  });

  it("goes home at once from an unranked game", async () => {
    installHostShim(() => ({ status: 200, body: {} }), user);
    const leave = vi.fn();
    const bridge = new PageBridge(user, null, run, leave);
    bridge.updateScore(120);
    bridge.endGame();
    await Promise.resolve();
    await Promise.resolve();
    expect(leave).toHaveBeenCalledWith("/home");
  });
});
