// A frame that comes more than this after the one before it missed at least one 60 Hz refresh.
export const droppedAfterMs = 20;

const stepMs = 0.1;
const longestKeptMs = 250;

/**
 * Durations in milliseconds (the time between animation frames, the time a frame takes), kept as
 * a histogram of 0.1 ms steps up to 250 ms, so that a game of any length costs the same memory.
 */
export class Durations {
  private readonly counts = new Uint32Array(longestKeptMs / stepMs + 1);
  private total = 0;
  private longestMs = 0;
  private over = 0;

  add(ms: number) {
    const step = Math.min(Math.max(Math.round(ms / stepMs), 0), this.counts.length - 1);
    this.counts[step] += 1;
    this.total += 1;
    this.longestMs = Math.max(this.longestMs, ms);
    if (ms > droppedAfterMs) this.over += 1;
  }

  get count(): number {
    return this.total;
  }

  /** How many were longer than `droppedAfterMs`. */
  get overBudget(): number {
    return this.over;
  }

  get longest(): number {
    return this.longestMs;
  }

  /** The smallest kept duration that `share` (0..1) of all durations do not exceed; 0 when empty. */
  percentile(share: number): number {
    const rank = Math.ceil(share * this.total);
    let seen = 0;
    for (let step = 0; step < this.counts.length; step += 1) {
      seen += this.counts[step];
      if (seen >= rank && seen > 0)
        return step === this.counts.length - 1 ? this.longestMs : step * stepMs;
    }
    return 0;
  }
}

/** What the frames of a game looked like: their intervals, their cost, the sprites they drew. */
export class FrameRecord {
  readonly intervals = new Durations();
  readonly work = new Durations();
  private mostSprites = 0;

  add(intervalMs: number, workMs: number, sprites: number) {
    this.intervals.add(intervalMs);
    this.work.add(workMs);
    this.mostSprites = Math.max(this.mostSprites, sprites);
  }

  /** One line, `name=value` pairs, for a log or a benchmark to read. */
  summary(): string {
    const ms = (value: number) => value.toFixed(1);
    const { intervals, work } = this;
    return (
      `frames=${intervals.count} p50=${ms(intervals.percentile(0.5))} ` +
      `p99=${ms(intervals.percentile(0.99))} longest=${ms(intervals.longest)} ` +
      `dropped=${intervals.overBudget} work_p50=${ms(work.percentile(0.5))} ` +
      `work_p99=${ms(work.percentile(0.99))} sprites_max=${this.mostSprites}`
    );
  }
}
