// Plays a game in the game module (game_bg.wasm) under Node, as the play page would: images and
// sounds are reported decoded a few frames after the module asks, one-shot sounds end some frames
// after they start, and frames come at the lengths of a 60 Hz screen whose timestamps jitter (runs
// of equal frames, which the recording lengthens in place, and odd ones between). The player looks at each drawn frame, turns
// towards the nearest enemy and fires while the aim helper shows one in line. Prints, as JSON, what the page
// would have seen (achievements, the final score) and the module's recording, base64-coded; also,
// every 601 frames (at every place in the cycle of lengths), the settled length the module answers and the CRC-32 of that many leading
// bytes of the recording at the time (what a page vouches for while playing).
//   node play_recorded.mjs <game_bg.wasm> <seed> <max frames>
import { crc32 } from "node:zlib";
import { lastScore, loadGame } from "./game_module.mjs";

const [wasmPath, seedText, maxFramesText] = process.argv.slice(2);
if (!wasmPath || !seedText || !maxFramesText) {
  console.error("usage: play_recorded.mjs <game_bg.wasm> <seed> <max frames>");
  process.exit(2);
}
const seed = BigInt(seedText);
const maxFrames = Number(maxFramesText);

const later = []; // [frame due, callback]: what the browser reports asynchronously
let frame = 0;
// The game asks for its images in this order (game/src/recources.cpp).
const imageOrder = [
  "bullet",
  "heart",
  "player",
  "reload",
  "aim_helper",
  "aim_helper_red",
  "background",
  "troll_hurt",
  "troll_close",
  "troll_far",
  "troll_jumpscare",
  "monster_main",
  "monster_hurt",
  "riffle",
  "shadow",
];
const imageNames = new Map();

const { exports, reports } = loadGame(wasmPath, {
  decodeImage: (game, id) => {
    imageNames.set(id, imageOrder[imageNames.size]);
    later.push([frame + 2, () => game.hb_image_decoded(id, 32, 32)]);
  },
  decodeSound: (game, id) => later.push([frame + 3, () => game.hb_sound_decoded(id, 0.5)]),
  playSound: (game, playback, sound, volume, looping) => {
    if (!looping) later.push([frame + 30, () => game.hb_sound_ended(playback)]);
  },
});

const codes = new TextDecoder()
  .decode(new Uint8Array(exports.memory.buffer, exports.hb_key_codes()))
  .split("\0")[0]
  .split("\n");
const key = (code, down) => exports.hb_key(codes.indexOf(code), down ? 1 : 0);

/// The recording so far, as the page reads it.
function recordingNow() {
  const at = exports.hb_recording();
  const length = new DataView(exports.memory.buffer).getUint32(at, true);
  return new Uint8Array(exports.memory.buffer, at + 4, length);
}

const settledBeforeStart = exports.hb_recording_settled();
if (exports.hb_start(Number(seed & 0xffffffffn), Number(seed >> 32n)) !== 1)
  throw new Error("hb_start refused");

/// What a frame's draw list shows: the turret's heading, the enemies, whether one is in line.
function look(at) {
  const words = new Uint32Array(exports.memory.buffer, at);
  const floats = new Float32Array(exports.memory.buffer, at);
  const seen = { heading: 0, enemies: [], inLine: false };
  let i = 6;
  for (let item = 0; item < words[0]; item += 1) {
    if (words[i] === 1) {
      i += 4 + 7 * words[i + 3];
      continue;
    }
    const name = imageNames.get(words[i + 1]) ?? "";
    if (name === "player" || name === "reload") seen.heading = floats[i + 4];
    if (name === "aim_helper_red") seen.inLine = true;
    if (/^(troll|monster)_(hurt|close|far|main)$/.test(name))
      seen.enemies.push([floats[i + 2], floats[i + 3]]);
    i += 14;
  }
  return seen;
}

const lengths = [16.7, 16.7, 16.7, 16.7, 16.6, 16.7, 16.7, 25.0];
let seen = { heading: 0, enemies: [], inLine: false };
const checkpoints = [];
while (frame < maxFrames && exports.hb_running()) {
  let turn = 0;
  let nearest = Infinity;
  for (const [x, y] of seen.enemies) {
    if (Math.hypot(x, y) >= nearest) continue;
    nearest = Math.hypot(x, y);
    turn = Math.atan2(y, x) - seen.heading;
    turn -= 2 * Math.PI * Math.round(turn / (2 * Math.PI));
  }
  key("ArrowLeft", turn > 0.05);
  key("KeyD", turn < -0.05);
  key("Space", seen.inLine && frame % 2 === 0);
  key("ShiftLeft", frame % 3600 < 600);
  key("KeyR", !seen.inLine && frame % 300 < 2);
  const drawn = exports.hb_frame(lengths[frame % lengths.length]);
  frame += 1;
  if (drawn) seen = look(drawn);
  for (const entry of later.filter(([due]) => due <= frame)) entry[1]();
  later.splice(0, later.length, ...later.filter(([due]) => due > frame));
  if (frame % 601 === 0) {
    const settled = exports.hb_recording_settled();
    checkpoints.push({ frames: frame, settled, crc: crc32(recordingNow().subarray(0, settled)) });
  }
}

const recording = Buffer.from(recordingNow());
const identity = new TextDecoder().decode(
  new Uint8Array(exports.memory.buffer, exports.hb_rules_identity(), 64),
);
process.stdout.write(
  JSON.stringify({
    identity,
    frames: frame,
    ended: reports.ended,
    score: lastScore(reports),
    achievements: reports.achievements,
    recording: recording.toString("base64"),
    settledBeforeStart,
    checkpoints,
  }),
);
