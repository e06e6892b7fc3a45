import { describe, expect, it } from "vitest";
import { parseSeed, runProof } from "./runTicket";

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
