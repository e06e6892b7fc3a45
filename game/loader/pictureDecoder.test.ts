import { afterEach, describe, expect, it, vi } from "vitest";
import type { DecodeAnswer, DecodeRequest } from "./pictureDecoder";
import { PictureDecoder } from "./pictureDecoder";

/** A worker that keeps the requests it gets, for the test to answer or to break. */
class FakeWorker extends EventTarget {
  static last: FakeWorker;
  readonly requests: DecodeRequest[] = [];
  terminated = false;
  constructor() {
    super();
    FakeWorker.last = this;
  }
  postMessage(request: DecodeRequest) {
    this.requests.push(request);
  }
  terminate() {
    this.terminated = true;
  }
  answer(answer: DecodeAnswer) {
    this.dispatchEvent(new MessageEvent("message", { data: answer }));
  }
}

const bitmap = (width: number) => ({ width }) as ImageBitmap;
const png = (byte: number) => new Uint8Array([byte, byte, byte]);

afterEach(() => vi.unstubAllGlobals());

describe("decoding the module's pictures", () => {
  it("hands each picture to the worker and each answer to its own request", async () => {
    vi.stubGlobal("Worker", FakeWorker);
    const decoder = new PictureDecoder();
    const first = decoder.decode(png(1));
    const second = decoder.decode(png(2));
    const [a, b] = FakeWorker.last.requests;
    expect(new Uint8Array(b.png)).toEqual(png(2));

    FakeWorker.last.answer({ id: b.id, bitmap: bitmap(2) });
    FakeWorker.last.answer({ id: a.id, error: "not a PNG" });
    await expect(second).resolves.toEqual(bitmap(2));
    await expect(first).rejects.toThrow("a picture could not be decoded (not a PNG)");
  });

  it("decodes on the page's thread what a failed worker held, and everything after", async () => {
    vi.stubGlobal("Worker", FakeWorker);
    const decodedHere = vi.fn((blob: Blob) => Promise.resolve(bitmap(blob.size)));
    vi.stubGlobal("createImageBitmap", decodedHere);
    const decoder = new PictureDecoder();
    const held = decoder.decode(new Uint8Array(5));
    const worker = FakeWorker.last;

    worker.dispatchEvent(new Event("error"));
    await expect(held).resolves.toEqual(bitmap(5));
    await expect(decoder.decode(new Uint8Array(7))).resolves.toEqual(bitmap(7));
    expect(worker.terminated).toBe(true);
    expect(worker.requests).toHaveLength(1);
    expect(decodedHere).toHaveBeenCalledTimes(2);
  });
});
