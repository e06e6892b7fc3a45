// The game module (game_bg.wasm) under Node with the imports the play page gives it: what the game
// reports (achievements, scores, the end) is collected in `reports`; how images and sounds are
// "decoded" and how one-shot sounds end is the driver's (`decodeImage`, `decodeSound`,
// `playSound`, each called with the module's exports first). A WASI call fails loudly: the game
// must not make one.
import { readFileSync } from "node:fs";

export function loadGame(wasmPath, { decodeImage, decodeSound, playSound = () => {} }) {
  const reports = { achievements: [], scores: [], ended: false };
  let exports;
  const env = {
    postAchievement: (id) => reports.achievements.push(id >>> 0),
    updateScore: (score) => reports.scores.push(score >>> 0),
    endGame: () => {
      reports.ended = true;
    },
    hb_log: () => {},
    hb_decode_image: (id) => decodeImage(exports, id),
    hb_decode_sound: (id) => decodeSound(exports, id),
    hb_play_sound: (playback, sound, volume, looping) =>
      playSound(exports, playback, sound, volume, looping),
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
  return { exports, reports };
}

// The last score the game reported, or null before any.
export function lastScore(reports) {
  return reports.scores.length ? reports.scores[reports.scores.length - 1] : null;
}
