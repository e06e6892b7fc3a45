import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../tests/unit/hostShim";
import { parseSeed, runProof, takeTicket } from "./runTicket";

describe("the seed of a run ticket", () => {
  it.each([
    ["0", 0n],
    ["42", 42n],
    ["4294967296", 1n << 32n],
    ["18446744073709551615", (1n << 64n) - 1n],
    ["18446744073709551616", null],
    ["99999999999999999999", null],
    ["-1", null],
    ["1e3", null],
    [" 1", null],
    ["", null],
    [42, null],
    [undefined, null],
  ])("%j reads as %s", (text, seed) => {
    expect(parseSeed(text)).toBe(seed);
  });
});

it("sends the recording as base64 of its bytes, whatever their size", () => {
  // More than one chunk of the encoder, every byte value.
  const bytes = Uint8Array.from({ length: 100_000 }, (_, i) => (i * 7919) & 0xff);
  const { run, recording } = runProof("r1", bytes);
  expect(run).toBe("r1");
  expect(Buffer.from(recording, "base64").equals(bytes)).toBe(true);
});

describe("taking a ticket", () => {
  beforeEach(() => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it.each<[string, FakeAnswer, unknown]>([
    ["a ticket", { status: 201, body: { run: "r1", seed: "42" } }, { run: "r1", seed: 42n }],
    [
      "too many games started",
      { status: 429, body: { error: "slow down" }, retryAfter: "30" },
      "too many games",
    ],
    ["a busy server", { status: 503, retryAfter: "1" }, "unavailable"],
    ["a refusal", { status: 401, body: { error: "no session" } }, "unavailable"],
    ["a ticket without its seed", { status: 201, body: { run: "r1" } }, "unavailable"],
  ])("%s", async (_case, answer, taken) => {
    const shim = installHostShim(() => answer, { username: "a/da" });
    expect(await takeTicket("a/da")).toEqual(taken);
    expect(shim.requests).toEqual([
      { url: "http://backend.test/users/a%2Fda/runs", method: "POST", body: undefined },
    ]);
  });

  it("goes without when the backend cannot be reached", async () => {
    installHostShim(() => ({ status: 200 }), { username: "ada" });
    window.host.fetch = () => Promise.reject(new Error("connection refused"));
    expect(await takeTicket("ada")).toBe("unavailable");
  });
});
