// Decodes the module's pictures off the page's thread, so that the page goes on starting the game
// while they come in. One request per picture; the answer carries the bitmap over (transferred).
import type { DecodeAnswer, DecodeRequest } from "./pictureDecoder";

addEventListener("message", (event: MessageEvent<DecodeRequest>) => {
  const { id, png } = event.data;
  createImageBitmap(new Blob([png], { type: "image/png" })).then(
    (bitmap) => postMessage({ id, bitmap } satisfies DecodeAnswer, { transfer: [bitmap] }),
    (error: unknown) => postMessage({ id, error: String(error) } satisfies DecodeAnswer),
  );
});
