// Loader of the game module: instantiates game_bg.wasm with the page's bridge functions, binds it
// to the canvas "#game-canvas", decodes its assets with the browser (PNG as image bitmaps, Ogg
// Vorbis through Web Audio), draws each frame's draw list with Canvas 2D and drives the
// requestAnimationFrame loop.
import { postAchievement, updateScore, endGame } from "./snippets/game/src/toast.js";

const LOG_LEVELS = ["info", "warn", "error"];
const SPRITE = 0;

export default async function start() {
  performance.mark("hexbuster:instantiate");
  const canvas = document.querySelector("#game-canvas");
  if (!canvas) throw new Error("game: no element matches #game-canvas");
  const context = canvas.getContext("2d");
  const audio = new AudioContext();
  const images = new Map(); // asset id -> ImageBitmap
  const tinted = new Map(); // "id r g b" -> canvas with the picture multiplied by the tint
  const sounds = new Map(); // asset id -> AudioBuffer
  const playing = new Map(); // playback id -> AudioBufferSourceNode
  const utf8 = new TextDecoder();
  let exports = null;
  let running = true;

  const bytes = (pointer, length) => new Uint8Array(exports.memory.buffer, pointer, length);
  const text = (pointer, length) => utf8.decode(bytes(pointer, length));

  // Every call into the module goes through here: a trap stops the game and is reported, never
  // left to break the page.
  const call = (name, ...args) => {
    if (!running) return 0;
    try {
      return exports[name](...args);
    } catch (error) {
      running = false;
      console.error(`game stopped: ${name} failed:`, error);
      return 0;
    }
  };

  const env = {
    postAchievement: (id) => postAchievement(id >>> 0),
    updateScore: (score) => updateScore(score >>> 0),
    endGame: () => endGame(),
    hb_log: (level, pointer, length) => console[LOG_LEVELS[level] ?? "log"](text(pointer, length)),
    hb_decode_image: (id, pointer, length) => {
      const blob = new Blob([bytes(pointer, length).slice()], { type: "image/png" });
      createImageBitmap(blob).then(
        (bitmap) => {
          images.set(id, bitmap);
          call("hb_image_decoded", id, bitmap.width, bitmap.height);
        },
        () => call("hb_decode_failed", id),
      );
    },
    hb_decode_sound: (id, pointer, length) => {
      audio.decodeAudioData(bytes(pointer, length).slice().buffer).then(
        (buffer) => {
          sounds.set(id, buffer);
          call("hb_sound_decoded", id, buffer.duration);
        },
        () => call("hb_decode_failed", id),
      );
    },
    hb_play_sound: (playback, sound, volume, looping) => {
      const source = audio.createBufferSource();
      source.buffer = sounds.get(sound);
      source.loop = looping !== 0;
      const gain = audio.createGain();
      gain.gain.value = volume;
      source.connect(gain).connect(audio.destination);
      source.onended = () => {
        if (playing.delete(playback)) call("hb_sound_ended", playback);
      };
      playing.set(playback, source);
      source.start();
    },
    hb_stop_sound: (playback) => {
      const source = playing.get(playback);
      playing.delete(playback);
      source?.stop();
    },
    emscripten_notify_memory_growth: () => {},
  };
  // The module only needs proc_exit (abort); anything else it asks of WASI is reported.
  const wasi = new Proxy(
    {},
    {
      get: (_, name) => (code) => {
        if (name === "proc_exit") throw new Error(`game aborted (exit ${code})`);
        console.error(`game: unsupported system call ${String(name)}`);
        return 52; // ENOSYS
      },
    },
  );

  const response = fetch(new URL("game_bg.wasm", import.meta.url));
  const { instance } = await WebAssembly.instantiateStreaming(response, {
    env,
    wasi_snapshot_preview1: wasi,
  });
  exports = instance.exports;
  exports._initialize?.();
  performance.mark("hexbuster:instantiated");

  const codes = new Map();
  const codeList = (() => {
    const pointer = exports.hb_key_codes();
    const memory = new Uint8Array(exports.memory.buffer);
    let end = pointer;
    while (memory[end] !== 0) end += 1;
    return text(pointer, end - pointer).split("\n");
  })();
  codeList.forEach((code, index) => codes.set(code, index));

  if (!call("hb_start", seedWord(), seedWord())) return;
  performance.mark("hexbuster:started");
  canvas.width = exports.hb_canvas_width();
  canvas.height = exports.hb_canvas_height();
  canvas.style.width = `${canvas.width}px`;
  canvas.style.height = `${canvas.height}px`;
  if (!canvas.hasAttribute("tabindex")) canvas.tabIndex = 0;

  const onKey = (down) => (event) => {
    // Space and the arrows would scroll the page, other keys trigger shortcuts.
    event.preventDefault();
    if (audio.state === "suspended") audio.resume();
    const key = codes.get(event.code);
    if (key !== undefined && !event.repeat) call("hb_key", key, down ? 1 : 0);
  };
  canvas.addEventListener("keydown", onKey(true));
  canvas.addEventListener("keyup", onKey(false));
  canvas.focus();

  let previous = null;
  let firstFrame = true;
  const frame = (now) => {
    const delta = previous === null ? 0 : now - previous;
    previous = now;
    const list = call("hb_frame", delta);
    if (list) draw(list);
    if (firstFrame && list) {
      firstFrame = false;
      performance.mark("hexbuster:first-frame");
      performance.measure(
        "hexbuster:time-to-first-frame",
        "hexbuster:instantiate",
        "hexbuster:first-frame",
      );
    }
    if (running && call("hb_running")) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);

  function draw(pointer) {
    const words = new Uint32Array(exports.memory.buffer);
    const floats = new Float32Array(exports.memory.buffer);
    let at = pointer >>> 2;
    const count = words[at];
    const hasCamera = words[at + 1] !== 0;
    const [w, h] = [canvas.width, canvas.height];
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.fillStyle = cssColor(floats, at + 2);
    context.fillRect(0, 0, w, h);
    at += 6;
    if (!hasCamera) return;
    for (let i = 0; i < count; i += 1) {
      if (words[at] === SPRITE) {
        const [x, y, rotation, sx, sy, width, height] = floats.subarray(at + 2, at + 9);
        const flips = words[at + 13];
        const picture = tint(words[at + 1], floats[at + 9], floats[at + 10], floats[at + 11]);
        if (picture) {
          context.setTransform(1, 0, 0, 1, w / 2 + x, h / 2 - y);
          context.rotate(-rotation);
          context.scale(flips & 1 ? -sx : sx, flips & 2 ? -sy : sy);
          context.globalAlpha = floats[at + 12];
          context.drawImage(picture, -width / 2, -height / 2, width, height);
        }
        at += 14;
      } else {
        const [x, y] = floats.subarray(at + 1, at + 3);
        const sections = words[at + 3];
        at += 4;
        context.setTransform(1, 0, 0, 1, w / 2 + x, h / 2 - y);
        context.globalAlpha = 1;
        context.textBaseline = "top";
        let cursor = 0;
        for (let s = 0; s < sections; s += 1) {
          context.font = `${floats[at]}px sans-serif`;
          context.fillStyle = cssColor(floats, at + 1);
          const value = text(words[at + 5], words[at + 6]);
          context.fillText(value, cursor, 0);
          cursor += context.measureText(value).width;
          at += 7;
        }
      }
    }
  }

  // Sprites are mostly untinted; a coloured tint multiplies the picture once and is cached.
  function tint(id, r, g, b) {
    const bitmap = images.get(id);
    if (!bitmap || (r === 1 && g === 1 && b === 1)) return bitmap;
    const key = `${id} ${r} ${g} ${b}`;
    if (!tinted.has(key)) {
      const surface = new OffscreenCanvas(bitmap.width, bitmap.height);
      const paint = surface.getContext("2d");
      paint.drawImage(bitmap, 0, 0);
      paint.globalCompositeOperation = "multiply";
      paint.fillStyle = `rgb(${srgb(r)}, ${srgb(g)}, ${srgb(b)})`;
      paint.fillRect(0, 0, bitmap.width, bitmap.height);
      paint.globalCompositeOperation = "destination-in";
      paint.drawImage(bitmap, 0, 0);
      tinted.set(key, surface);
    }
    return tinted.get(key);
  }
}

function seedWord() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// Colours arrive in linear RGB; the canvas works in sRGB.
function srgb(linear) {
  const c = Math.min(Math.max(linear, 0), 1);
  const encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055;
  return Math.round(encoded * 255);
}

function cssColor(floats, at) {
  return `rgba(${srgb(floats[at])}, ${srgb(floats[at + 1])}, ${srgb(floats[at + 2])}, ${floats[at + 3]})`;
}
