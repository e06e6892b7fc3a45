import { bytesAt, textAt } from "./exports";
import type { GuardedModule } from "./guardedModule";
import type { Media } from "./media";
import type { PageImports } from "./pageImports";

/** The page's functions the game reports to; the module's arguments arrive as unsigned integers. */
export interface GameBridge {
  postAchievement(id: number): void;
  updateScore(score: number): void;
  endGame(): void;
  /**
   * Called by the loader, not the module: after every frame the game ran (its bridge calls
   * already made), with the game time run so far in ms, each frame's delta as the module ran it.
   */
  frameRan?(gameTimeMs: number): void;
}

const logLevels = ["info", "warn", "error"] as const;
// A frame makes a handful of bridge calls at most; the bound only keeps a broken module in check.
const maxHeldCalls = 64;

/**
 * The game's bridge calls, held until the module call that made them returns: the page may then
 * ask the module for its recording, which then holds the whole frame that made the call.
 */
export class HeldBridgeCalls {
  private held: (() => void)[] = [];

  hold(call: () => void) {
    if (this.held.length >= maxHeldCalls) {
      console.error("game: too many bridge calls in one frame; dropped one");
      return;
    }
    this.held.push(call);
  }

  release() {
    const calls = this.held;
    this.held = [];
    for (const call of calls) call();
  }
}

/**
 * What the module imports: the bridge of the game being played, the console, and decoding and
 * playing its assets.
 */
export function createImports(
  module: GuardedModule,
  media: Media,
  bridge: () => GameBridge,
  held: HeldBridgeCalls,
): WebAssembly.Imports {
  // Exactly the imports of the module's table (game/engine/src/platform/web/page_imports.json):
  // the type check fails on one missing here and on one the table does not list.
  const page: PageImports = {
    postAchievement: (id: number) => held.hold(() => bridge().postAchievement(id >>> 0)),
    updateScore: (score: number) => held.hold(() => bridge().updateScore(score >>> 0)),
    endGame: () => held.hold(() => bridge().endGame()),
    hb_log: (level: number, pointer: number, length: number) =>
      console[logLevels[level] ?? "log"](textAt(module.exports, pointer, length)),
    hb_decode_image: (id: number, pointer: number, length: number) => {
      media.decodeImage(id, bytesAt(module.exports, pointer, length).slice()).then(
        (bitmap) => module.call("hb_image_decoded", id, bitmap.width, bitmap.height),
        () => module.call("hb_decode_failed", id),
      );
    },
    hb_decode_sound: (id: number, pointer: number, length: number) => {
      media.decodeSound(id, bytesAt(module.exports, pointer, length).slice()).then(
        (buffer) => module.call("hb_sound_decoded", id, buffer.duration),
        () => module.call("hb_decode_failed", id),
      );
    },
    hb_play_sound: (playback: number, sound: number, volume: number, looping: number) =>
      media.play(playback, sound, volume, looping !== 0, () =>
        module.call("hb_sound_ended", playback),
      ),
    hb_stop_sound: (playback: number) => media.stop(playback),
  };
  // Emscripten's own code imports this where memory may grow; the page has nothing to do then.
  const env = { ...page, emscripten_notify_memory_growth: () => {} };
  // The module only needs proc_exit (abort); anything else it asks of WASI is reported.
  const wasi = new Proxy(
    {},
    {
      get: (_, name) => (code: number) => {
        if (name === "proc_exit") throw new Error(`game aborted (exit ${code})`);
        console.error(`game: unsupported system call ${String(name)}`);
        return 52; // ENOSYS
      },
    },
  );
  return { env, wasi_snapshot_preview1: wasi };
}
