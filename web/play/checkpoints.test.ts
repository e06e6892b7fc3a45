import { afterEach, describe, expect, it, vi } from "vitest";
import { gameDeltaOf } from "../../game/loader/gameClock";
import { CheckpointSchedule, sha256Hex, type Checkpoint } from "./checkpoints";

afterEach(() => vi.restoreAllMocks());

// Settles what the schedule began: with the digest below, a checkpoint's digest, send and answer
// are a few promise steps, all done within these.
const settle = async () => {
  for (let step = 0; step < 10; step++) await Promise.resolve();
};
// A digest that names the length it covered, so a test can tell which prefix a checkpoint took.
const lengthDigest = async (bytes: Uint8Array) => `digest of ${bytes.length}`;

/**
 * A schedule over a recording that grows by one byte a frame, whose sends settle only when the
 * test says so.
 */
function scheduled() {
  let frames = 0;
  const sent: Checkpoint[] = [];
  const pending: Array<(failure?: Error) => void> = [];
  const schedule = new CheckpointSchedule(
    () => new Uint8Array(16 + frames),
    (checkpoint) => {
      sent.push(checkpoint);
      return new Promise<void>((done, failed) =>
        pending.push((failure) => (failure ? failed(failure) : done())),
      );
    },
    lengthDigest,
  );
  let gameTimeMs = 0;
  /** Frames `frameDeltasMs` apart on the page's clock, each run as the module runs it. */
  const play = async (...frameDeltasMs: number[]) => {
    for (const delta of frameDeltasMs) {
      frames += 1;
      schedule.frameRan((gameTimeMs += gameDeltaOf(delta)));
      await settle();
    }
  };
  /** Settles the send in flight; a failure is what a lost connection does. */
  const answer = async (failure?: Error) => {
    pending.shift()?.(failure);
    await settle();
  };
  return { schedule, sent, play, answer };
}

const frames = (count: number, ms: number) => Array<number>(count).fill(ms);

describe("when a checkpoint goes out", () => {
  it.each([
    ["60 Hz for a little under 10 s", 0, frames(598, 16.7)],
    ["60 Hz for a little over 10 s", 1, frames(600, 16.7)],
    ["60 Hz for 35 s", 3, frames(2100, 16.7)],
    // A stalled or background tab: each long wait counts a quarter of a second of game time.
    ["a frame a second for 30 s", 0, frames(30, 1000)],
    ["41 frames of 250 ms", 1, frames(41, 250)],
    [
      "a frame after a minute in the background, then 9 s at 60 Hz",
      0,
      [60_000, ...frames(540, 16.7)],
    ],
  ])("%s: %i sent", async (_case, expected, deltas) => {
    const { sent, play, answer } = scheduled();
    // Every send is answered at once, so only game time decides.
    for (const delta of deltas) {
      await play(delta);
      await answer();
    }
    expect(sent).toHaveLength(expected);
  });

  it("sends none while one is on its way, the next once it settled, 10 s after it went", async () => {
    const { sent, play, answer } = scheduled();
    await play(...frames(40, 250));
    expect(sent).toHaveLength(1);
    const first = sent[0].length;
    await play(...frames(80, 250)); // 30 s of game time in all, the first still unanswered
    expect(sent).toHaveLength(1);

    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await answer(new Error("backend away"));
    expect(console.error).toHaveBeenCalledWith("checkpoint not sent: backend away");
    await play(250);
    expect(sent).toHaveLength(2);
    expect(sent[1].length).toBeGreaterThan(first);
    await answer();
    await play(...frames(39, 250));
    expect(sent).toHaveLength(2);
    await play(250);
    expect(sent).toHaveLength(3);
  });

  it("covers the settled recording as it was at its frame, and stops with the game", async () => {
    const { schedule, sent, play, answer } = scheduled();
    await play(...frames(40, 250));
    expect(sent).toEqual([{ length: 56, sha256: "digest of 56" }]);
    await answer();
    schedule.stop();
    await play(...frames(200, 250));
    expect(sent).toHaveLength(1);
  });

  it("sends nothing for a recording that stopped growing, and reads it once an interval", async () => {
    const sent: Checkpoint[] = [];
    let reads = 0;
    const schedule = new CheckpointSchedule(
      () => (reads++, new Uint8Array(64)),
      async (checkpoint) => void sent.push(checkpoint),
      lengthDigest,
    );
    for (let gameTimeMs = 0; gameTimeMs <= 60_000; gameTimeMs += 250) {
      schedule.frameRan(gameTimeMs);
      await settle();
    }
    expect(sent.map((checkpoint) => checkpoint.length)).toEqual([64]);
    expect(reads).toBe(6);
  });
});

it.each([
  // The digest a checkpoint carries is the backend's: SHA-256 of the bytes, lower-case hex.
  ["", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
  ["abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
])("the SHA-256 of %j is %s", async (text, digest) => {
  expect(await sha256Hex(new TextEncoder().encode(text) as Uint8Array<ArrayBuffer>)).toBe(digest);
});
