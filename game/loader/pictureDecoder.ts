// Decodes PNG pictures into image bitmaps: in a worker where the browser offers one, so the page's
// thread stays free for the module's start and its first frame; on the page's thread otherwise,
// and from the moment the worker fails.

export interface DecodeRequest {
  id: number;
  png: ArrayBuffer;
}

export type DecodeAnswer = { id: number; bitmap: ImageBitmap } | { id: number; error: string };

// The game has a few dozen pictures; the bound only guards against a module that loads in a loop.
const maxPending = 256;

interface Pending {
  resolve(bitmap: ImageBitmap): void;
  reject(error: Error): void;
  png: Uint8Array<ArrayBuffer>;
}

function decodeHere(png: Uint8Array<ArrayBuffer>): Promise<ImageBitmap> {
  return createImageBitmap(new Blob([png], { type: "image/png" }));
}

export class PictureDecoder {
  private worker: Worker | null = startWorker();
  private readonly pending = new Map<number, Pending>();
  private nextRequest = 0;

  constructor() {
    this.worker?.addEventListener("message", (event: MessageEvent<DecodeAnswer>) =>
      this.answered(event.data),
    );
    this.worker?.addEventListener("error", () => this.workerFailed());
  }

  decode(png: Uint8Array<ArrayBuffer>): Promise<ImageBitmap> {
    const worker = this.worker;
    if (!worker) return decodeHere(png);
    if (this.pending.size >= maxPending)
      return Promise.reject(new Error("game: too many pictures decoding at once"));
    const id = this.nextRequest++;
    return new Promise<ImageBitmap>((resolve, reject) => {
      this.pending.set(id, { resolve, reject, png });
      // A copy goes to the worker; the page keeps the bytes in case it has to decode them itself.
      worker.postMessage({ id, png: png.slice().buffer } satisfies DecodeRequest);
    });
  }

  private answered(answer: DecodeAnswer) {
    const request = this.pending.get(answer.id);
    if (!request) return;
    this.pending.delete(answer.id);
    if ("bitmap" in answer) request.resolve(answer.bitmap);
    else request.reject(new Error(`game: a picture could not be decoded (${answer.error})`));
  }

  /** The worker could not start or broke: what it held is decoded here, and all that follows. */
  private workerFailed() {
    this.worker?.terminate();
    this.worker = null;
    const held = [...this.pending.values()];
    this.pending.clear();
    for (const request of held) decodeHere(request.png).then(request.resolve, request.reject);
  }
}

function startWorker(): Worker | null {
  if (typeof Worker === "undefined") return null;
  try {
    return new Worker(new URL("./pictureDecoding.worker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
}
