// @vitest-environment node
// The draw list written by the module's own encoder (game/tests/browser/draw_list_sample.cpp, built
// to WebAssembly) and read back by the loader's decoder: the two ends of one layout.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { expect, it } from "vitest";
import { readDrawList, type Rgba, type SpriteItem, type TextItem } from "./drawList";

const sampleModule = resolve(__dirname, "../../build/wasm/game/draw_list_sample.wasm");

const rgba = (r: number, g: number, b: number, a = 1): Rgba => ({ r, g, b, a });

function decodeSample() {
  const bytes = readFileSync(sampleModule); // missing → build the wasm preset (make build)
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(bytes), {
    wasi_snapshot_preview1: new Proxy({}, { get: () => () => 52 }),
    env: new Proxy({}, { get: () => () => 0 }),
  });
  const memory = exports.memory as WebAssembly.Memory;
  const pointer = (exports.sample_draw_list as () => number)();
  const seen: { begin?: [Rgba, boolean]; items: (["sprite", SpriteItem] | ["text", TextItem])[] } =
    { items: [] };
  readDrawList(memory.buffer, pointer, {
    begin: (clearColor, hasCamera) => (seen.begin = [clearColor, hasCamera]),
    sprite: (item) => seen.items.push(["sprite", item]),
    text: (item) => seen.items.push(["text", item]),
  });
  return seen;
}

it("reads back every field of a draw list the module encoded, in item order", () => {
  const seen = decodeSample();
  expect(seen.begin).toEqual([rgba(0.25, 0.5, 0.75), true]);
  expect(seen.items).toEqual([
    [
      "sprite",
      {
        image: 9,
        x: 1,
        y: 2,
        rotation: -1.5,
        scaleX: 1,
        scaleY: 1,
        width: 16,
        height: 16,
        color: rgba(1, 1, 1),
        flipX: false,
        flipY: true,
      },
    ],
    [
      "text",
      {
        x: -350,
        y: 385,
        sections: [
          { value: "Health: ", fontSize: 20, color: rgba(1, 1, 1) },
          { value: "5 ♥", fontSize: 24.5, color: rgba(1, 0, 0) },
        ],
      },
    ],
    [
      "sprite",
      {
        image: 7,
        x: -12.5,
        y: 40,
        rotation: 0.5,
        scaleX: 2,
        scaleY: 3,
        width: 64,
        height: 32,
        color: rgba(1, 0.5, 0, 0.25),
        flipX: true,
        flipY: false,
      },
    ],
  ]);
});
