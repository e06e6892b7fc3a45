// The game's own time: the module runs each frame with the page's delta clamped as below (the
// recorder's rule), so a stalled tab or a long pause counts as a quarter of a second at most.

/** The longest frame the module runs, in ms; a longer wait between frames counts as this. */
export const longestFrameMs = 250;

/** The delta the module runs a frame with for `frameDeltaMs` of page time (not a number: 0). */
export function gameDeltaOf(frameDeltaMs: number): number {
  if (!Number.isFinite(frameDeltaMs)) return 0;
  return Math.min(Math.max(frameDeltaMs, 0), longestFrameMs);
}
