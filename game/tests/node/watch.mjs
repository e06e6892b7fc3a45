// Watches a recording in the game module (game_bg.wasm) under Node, as the play page's watch mode
// would: copies it in with hb_alloc, starts it with hb_watch, then calls hb_watch_frame with
// 60 Hz frames (pressing keys in between, which must change nothing) until it answers 0. Prints,
// as JSON, hb_watch's answer and what the game reported through the bridge.
//   node watch.mjs <game_bg.wasm> <recording file>
import { readFileSync } from "node:fs";

import { lastScore, loadGame } from "./game_module.mjs";

const [wasmPath, recordingPath] = process.argv.slice(2);
if (!wasmPath || !recordingPath) {
  console.error("usage: watch.mjs <game_bg.wasm> <recording file>");
  process.exit(2);
}

const decoded = [];
const { exports, reports } = loadGame(wasmPath, {
  decodeImage: (game, id) => decoded.push(() => game.hb_image_decoded(id, 32, 32)),
  decodeSound: (game, id) => decoded.push(() => game.hb_sound_decoded(id, 0.5)),
});

const recording = readFileSync(recordingPath);
const at = exports.hb_alloc(recording.length);
new Uint8Array(exports.memory.buffer, at, recording.length).set(recording);
const started = exports.hb_watch(at, recording.length);
let frames = 0;
if (started === 1) {
  for (const report of decoded.splice(0)) report();
  const space = 36; // any key: the watched game ignores the keyboard
  while (exports.hb_watch_frame(1000 / 60) !== 0 && frames < 10_000_000) {
    exports.hb_key(space, frames % 2);
    frames += 1;
  }
}
process.stdout.write(
  JSON.stringify({
    started,
    frames,
    ended: reports.ended,
    score: lastScore(reports),
    achievements: reports.achievements,
  }),
);
