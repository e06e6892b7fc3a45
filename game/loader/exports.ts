/** What the game module exports to its page: pointers are byte offsets into `memory`. */
export interface GameExports {
  memory: WebAssembly.Memory;
  _initialize?: () => void;
  hb_start(seedLow: number, seedHigh: number): number;
  /** Runs one frame; the encoded draw list, or 0 when the game is not running. */
  hb_frame(deltaMs: number): number;
  hb_running(): number;
  hb_key_codes(): number;
  hb_key(key: number, down: number): void;
  hb_canvas_width(): number;
  hb_canvas_height(): number;
  hb_image_decoded(id: number, width: number, height: number): void;
  hb_sound_decoded(id: number, durationSecs: number): void;
  hb_decode_failed(id: number): void;
  hb_sound_ended(playback: number): void;
  /** The run so far: a little-endian u32 byte length, then that many bytes. */
  hb_recording(): number;
  /** How many leading bytes of that run later frames never change (the checksum never); 0 before hb_start. */
  hb_recording_settled(): number;
  /** A NUL-terminated lower-case hex digest of the game's rules. */
  hb_rules_identity(): number;
  hb_alloc(length: number): number;
  /** 1 started, 0 malformed recording, 2 recorded under other rules. */
  hb_watch(pointer: number, length: number): number;
  /** Like hb_frame for a watched run; 0 once the recording is played out. */
  hb_watch_frame(deltaMs: number): number;
}

/** The exported functions, all of which take and answer numbers. */
export type ExportName = Exclude<keyof GameExports, "memory" | "_initialize">;

const utf8 = new TextDecoder();

export function bytesAt(
  exports: GameExports,
  pointer: number,
  length: number,
): Uint8Array<ArrayBuffer> {
  return new Uint8Array(exports.memory.buffer, pointer, length);
}

export function textAt(exports: GameExports, pointer: number, length: number): string {
  return utf8.decode(bytesAt(exports, pointer, length));
}

/** A NUL-terminated string in the module's memory. */
export function cStringAt(exports: GameExports, pointer: number): string {
  const memory = new Uint8Array(exports.memory.buffer);
  const end = memory.indexOf(0, pointer);
  return textAt(exports, pointer, (end < 0 ? memory.length : end) - pointer);
}
