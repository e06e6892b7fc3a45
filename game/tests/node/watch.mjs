// Watches a recording in the game module (game_bg.wasm) under Node, as the play page's watch mode
// would: copies it in with hb_alloc, starts it with hb_watch, then calls hb_watch_frame with
// 60 Hz frames (pressing keys in between, which must change nothing) until it answers 0. Prints,
// as JSON, hb_watch's answer and what the game reported through the bridge.
//   node watch.mjs <game_bg.wasm> <recording file>
import { readFileSync } from "node:fs";

const [wasmPath, recordingPath] = process.argv.slice(2);
if (!wasmPath || !recordingPath) {
  console.error("usage: watch.mjs <game_bg.wasm> <recording file>");
  process.exit(2);
}

const achievements = [];
const scores = [];
let ended = false;
let exports;
const decoded = [];
const env = {
  postAchievement: (id) => achievements.push(id >>> 0),
  updateScore: (score) => scores.push(score >>> 0),
  endGame: () => {
    ended = true;
  },
  hb_log: () => {},
  hb_decode_image: (id) => decoded.push(() => exports.hb_image_decoded(id, 32, 32)),
  hb_decode_sound: (id) => decoded.push(() => exports.hb_sound_decoded(id, 0.5)),
  hb_play_sound: () => {},
  hb_stop_sound: () => {},
  emscripten_notify_memory_growth: () => {},
};
const wasi = new Proxy(
  {},
  {
    get: (_, name) => (code) => {
      throw new Error(`game called ${String(name)} (${code})`);
    },
  },
);
const module = new WebAssembly.Module(readFileSync(wasmPath));
exports = new WebAssembly.Instance(module, { env, wasi_snapshot_preview1: wasi }).exports;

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
    ended,
    score: scores.length ? scores[scores.length - 1] : null,
    achievements,
  }),
);
