import { afterEach, describe, expect, it, vi } from "vitest";
import { Media } from "./media";

afterEach(() => vi.unstubAllGlobals());

describe("the game's audio output", () => {
  it("starts with the first sound decoded after the first frame, and only once", async () => {
    const started = vi.fn();
    vi.stubGlobal(
      "AudioContext",
      class {
        state = "suspended";
        resume = vi.fn(() => Promise.resolve());
        decodeAudioData = vi.fn(() => Promise.resolve({ duration: 1 }));
        constructor() {
          started();
        }
      },
    );
    const media = new Media();
    media.wake(); // a key before the first frame: nothing to wake yet
    const first = media.decodeSound(0, new Uint8Array(8));
    await new Promise((settled) => setTimeout(settled));
    expect(started).not.toHaveBeenCalled();

    media.releaseSounds();
    await first;
    await media.decodeSound(1, new Uint8Array(8));
    expect(started).toHaveBeenCalledTimes(1);
  });
});
