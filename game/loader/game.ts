// Loader of the game module: instantiates it for a canvas, then starts a game with the page's bridge
// functions (from a seed, or replaying a recorded run to watch it) and drives its frames.
import { CanvasPainter } from "./canvasPainter";
import { readDrawList } from "./drawList";
import { bytesAt, cStringAt, type GameExports } from "./exports";
import { GuardedModule } from "./guardedModule";
import { FrameRecord } from "./frameIntervals";
import { gameDeltaOf } from "./gameClock";
import { createImports, HeldBridgeCalls, type GameBridge } from "./imports";
import { instantiate } from "./instantiate";
import { Media } from "./media";

export type { GameBridge } from "./imports";

// How often a game reports its frame intervals so far (on the page's console).
const reportEveryMs = 10_000;

/** A game played from a seed, or a recorded run played back (the keyboard then has no say). */
export type GameStart = { seed: bigint } | { watch: Uint8Array };

/** What the module recorded of the game it plays; readable from the first bridge call on. */
export interface RecordedRun {
  /** The run so far, as the module records it: the proof the backend replays. */
  recording(): Uint8Array;
  /**
   * The leading part of `recording()` that later frames never change (the frames before the
   * latest one, the header included, never the checksum): what a checkpoint vouches for.
   */
  settledRecording(): Uint8Array<ArrayBuffer>;
  /** The digest of this build's rules, in lower-case hex. */
  rulesIdentity(): string;
}

export interface LoadOptions {
  canvas: HTMLCanvasElement;
  wasmUrl: string | URL;
  /**
   * Where the game's timing lines go (when its first frame showed, its frame intervals every 10 s
   * and at the end), one `name key=value …` line each; the page's console by default.
   */
  report?: (line: string) => void;
}

/** The module instantiated for one canvas, ready to start one game. */
export interface LoadedGame {
  /**
   * Starts the game and drives its frames. The page's bridge for it may read the run its calls
   * belong to. Throws when the module does not start (a refused recording as WatchRefused).
   */
  start(from: GameStart, bridge: (run: RecordedRun) => GameBridge): Game;
}

export interface Game extends RecordedRun {
  /** Settles when the frames stop: the game ended, the run was played out, or the module failed. */
  ended: Promise<void>;
}

/** A recorded run the module would not play back. */
export class WatchRefused extends Error {
  constructor(readonly reason: "malformed" | "other rules") {
    super(`game: the recording cannot be watched (${reason})`);
  }
}

/**
 * Fetches, compiles and instantiates the module for the canvas. That takes about as long as the
 * page's round trips for what the game starts from (a ticket, a recorded run), so a page begins it
 * first and asks for those in the meantime.
 */
export async function loadGame(options: LoadOptions): Promise<LoadedGame> {
  performance.mark("hexbuster:instantiate");
  const { canvas } = options;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("game: the canvas has no 2D context");
  const media = new Media();
  const module = new GuardedModule();
  const held = new HeldBridgeCalls();
  const run: RecordedRun = {
    recording: () => recordingOf(module.exports),
    settledRecording: () => settledRecordingOf(module.exports),
    rulesIdentity: () => cStringAt(module.exports, module.exports.hb_rules_identity()),
  };
  // The module calls the bridge only from its game, which starts once the bridge is known.
  let bridge: GameBridge | null = null;
  const currentBridge = () => {
    if (!bridge) throw new Error("game: the module called the page before its game started");
    return bridge;
  };
  module.exports = await instantiate(
    options.wasmUrl,
    createImports(module, media, currentBridge, held),
  );
  performance.mark("hexbuster:instantiated");

  const start = (from: GameStart, bridgeOf: (run: RecordedRun) => GameBridge): Game => {
    if (bridge) throw new Error("game: a loaded module plays one game");
    bridge = bridgeOf(run);
    const watching = "watch" in from;
    if ("watch" in from) watch(module, from.watch);
    else if (!module.call("hb_start", ...seedWords(from.seed)))
      throw new Error("game: the module did not start");
    held.release();
    performance.mark("hexbuster:started");

    canvas.width = module.exports.hb_canvas_width();
    canvas.height = module.exports.hb_canvas_height();
    canvas.style.width = `${canvas.width}px`;
    canvas.style.height = `${canvas.height}px`;
    if (!canvas.hasAttribute("tabindex")) canvas.tabIndex = 0;
    listenToKeys(canvas, module, media, !watching);
    canvas.focus();

    const painter = new CanvasPainter(canvas, context, media);
    const frameRan = (gameTimeMs: number) => {
      try {
        bridge?.frameRan?.(gameTimeMs);
      } catch (error) {
        console.error(
          `game: the page's frame report failed: ${error instanceof Error ? error.message : error}`,
        );
      }
    };
    const ended = driveFrames(module, painter, media, held, watching, frameRan, options.report);
    return { ...run, ended };
  };
  return { start };
}

/** Runs a frame at every animation frame until the game ends; settles then. */
function driveFrames(
  module: GuardedModule,
  painter: CanvasPainter,
  media: Media,
  held: HeldBridgeCalls,
  watching: boolean,
  frameRan: (gameTimeMs: number) => void,
  report: ((line: string) => void) | undefined,
): Promise<void> {
  const tell = report ?? ((line: string) => console.info(line));
  const frames = new FrameRecord();
  return new Promise<void>((done) => {
    let previous: number | null = null;
    let gameTimeMs = 0;
    let shown = false;
    let reportedAt = 0;
    const report = () => tell(`hexbuster:frames ${frames.summary()}`);
    const frame = (now: number) => {
      const delta = previous === null ? 0 : now - previous;
      previous = now;
      const list = module.call(watching ? "hb_watch_frame" : "hb_frame", delta);
      if (list) {
        try {
          readDrawList(module.exports.memory.buffer, list, painter);
        } catch (error) {
          module.stop();
          console.error(`game stopped: ${error instanceof Error ? error.message : error}`);
        }
        if (shown) frames.add(delta, performance.now() - now, painter.sprites);
        else if (painter.complete) {
          shown = true;
          reportedAt = now;
          tell(firstFrameShown());
          tell(`hexbuster:milestones ${milestones()}`);
          media.releaseSounds();
        }
      }
      held.release();
      if (list) {
        gameTimeMs += gameDeltaOf(delta);
        frameRan(gameTimeMs);
      }
      if (shown && now - reportedAt >= reportEveryMs) {
        reportedAt = now;
        report();
      }
      const more = list !== 0 && (watching || module.call("hb_running") !== 0);
      if (more && module.running) requestAnimationFrame(frame);
      else {
        if (shown) report();
        done();
      }
    };
    requestAnimationFrame(frame);
  });
}

/**
 * Marks the first frame that shows the game (every picture it draws decoded); the line tells when
 * it came, after the page was opened and in wall-clock time, so a benchmark outside the page can
 * set it against the click that opened the page.
 */
function firstFrameShown(): string {
  performance.mark("hexbuster:first-frame");
  performance.measure(
    "hexbuster:time-to-first-frame",
    "hexbuster:instantiate",
    "hexbuster:first-frame",
  );
  const opened = performance.now();
  return (
    `hexbuster:first-frame page_ms=${opened.toFixed(1)} ` +
    `epoch_ms=${(performance.timeOrigin + opened).toFixed(1)}`
  );
}

/**
 * The page's milestones up to the first frame, in ms after it was opened, as `name_ms=value`
 * fields: the document's arrival, then each `hexbuster:<name>` mark (the loader's own: instantiate,
 * instantiated, started; the module fetched and compiled; and whatever the page marks on its way
 * to the game). A line of its own: the host takes timing lines of up to 200 characters.
 */
function milestones(): string {
  const fields: string[] = [];
  const field = (name: string, ms: number) => fields.push(`${name}_ms=${ms.toFixed(1)}`);
  const [document] = performance.getEntriesByType("navigation") as PerformanceNavigationTiming[];
  if (document) field("document", document.responseEnd);
  for (const mark of performance.getEntriesByType("mark")) {
    const name = mark.name.replace(/^hexbuster:/, "");
    if (name !== mark.name && name !== "first-frame") field(name, mark.startTime);
  }
  return fields.join(" ");
}

function watch(module: GuardedModule, recording: Uint8Array) {
  const pointer = module.call("hb_alloc", recording.length);
  if (!pointer) throw new Error("game: no room for the recording");
  bytesAt(module.exports, pointer, recording.length).set(recording);
  const answer = module.call("hb_watch", pointer, recording.length);
  if (answer === 0) throw new WatchRefused("malformed");
  if (answer === 2) throw new WatchRefused("other rules");
  if (answer !== 1) throw new Error("game: the module did not start the recorded run");
}

/** The recording in the module's memory, valid until the next call into the module. */
function recordedBytes(exports: GameExports): Uint8Array<ArrayBuffer> {
  const pointer = exports.hb_recording();
  const length = new DataView(exports.memory.buffer).getUint32(pointer, true);
  return bytesAt(exports, pointer + 4, length);
}

function recordingOf(exports: GameExports): Uint8Array {
  return recordedBytes(exports).slice();
}

function settledRecordingOf(exports: GameExports): Uint8Array<ArrayBuffer> {
  const recording = recordedBytes(exports);
  return recording.slice(0, Math.min(exports.hb_recording_settled(), recording.length));
}

function seedWords(seed: bigint): [number, number] {
  return [Number(BigInt.asUintN(32, seed)), Number(BigInt.asUintN(32, seed >> 32n))];
}

function keyCodes(exports: GameExports): Map<string, number> {
  const codes = cStringAt(exports, exports.hb_key_codes()).split("\n");
  return new Map(codes.map((code, index) => [code, index]));
}

function listenToKeys(
  canvas: HTMLCanvasElement,
  module: GuardedModule,
  media: Media,
  forward: boolean,
) {
  const codes = keyCodes(module.exports);
  const onKey = (down: boolean) => (event: KeyboardEvent) => {
    // Space and the arrows would scroll the page, other keys trigger shortcuts.
    event.preventDefault();
    media.wake();
    const key = codes.get(event.code);
    if (forward && key !== undefined && !event.repeat) module.call("hb_key", key, down ? 1 : 0);
  };
  canvas.addEventListener("keydown", onKey(true));
  canvas.addEventListener("keyup", onKey(false));
}
