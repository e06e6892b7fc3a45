// Checkpoints of a ranked game: while it is played, the page vouches now and then for the part of
// the recording that is settled, so the backend can later tell that the game took as long in real
// time as it says. Not durable: a checkpoint lost costs only its evidence, and one sent late would
// prove nothing.

/** Game time between two checkpoints. */
export const checkpointEveryMs = 10_000;
// The backend takes no more for one run; a game that long has long proved its pace.
const mostCheckpoints = 1024;

export interface Checkpoint {
  /** How many leading bytes of the recording it covers. */
  length: number;
  /** Their SHA-256, lower-case hex. */
  sha256: string;
}

export async function sha256Hex(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * Decides when a checkpoint goes out: once every `checkpointEveryMs` of game time, never while the
 * previous one is still on its way (a slow backend then gets fewer, not a queue), and only when
 * the settled recording grew since the last one. Failures are logged and forgotten.
 */
export class CheckpointSchedule {
  private dueAtMs = checkpointEveryMs;
  private inFlight = false;
  private sent = 0;
  private coveredLength = 0;
  private stopped = false;

  constructor(
    private readonly settledRecording: () => Uint8Array<ArrayBuffer>,
    private readonly send: (checkpoint: Checkpoint) => Promise<unknown>,
    private readonly digest: (bytes: Uint8Array<ArrayBuffer>) => Promise<string> = sha256Hex,
  ) {}

  /** After every frame, with the game time run so far. */
  frameRan(gameTimeMs: number) {
    if (this.stopped || this.inFlight || gameTimeMs < this.dueAtMs) return;
    if (this.sent >= mostCheckpoints) return;
    // Due again in 10 s whatever comes of this one: the settled part is a copy of up to megabytes.
    this.dueAtMs = gameTimeMs + checkpointEveryMs;
    const settled = this.settledRecording();
    if (settled.length <= this.coveredLength) return;
    this.coveredLength = settled.length;
    this.sent += 1;
    this.inFlight = true;
    this.digest(settled)
      .then((sha256) => this.send({ length: settled.length, sha256 }))
      .catch((error: unknown) =>
        console.error(`checkpoint not sent: ${error instanceof Error ? error.message : error}`),
      )
      .finally(() => (this.inFlight = false));
  }

  /** The game has ended: its score carries the whole recording. */
  stop() {
    this.stopped = true;
  }
}
