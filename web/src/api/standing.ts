// Readers of the answers about a player's standing: rank, profile, how rare each achievement is, and
// whether a scored run is held for review instead of reaching the board. They keep only the fields
// the screens show and refuse an answer of another shape.

export interface Placed {
  rank: number;
  username: string;
  topScore: number;
}

/** A player's place on the board and the players around it; `rank` null when not ranked yet. */
export interface Standing {
  rank: number | null;
  topScore: number | null;
  around: Placed[];
}

/** A verified run the backend holds for review: recorded, but not on the board. */
export interface HeldRun {
  score: number;
  /** When it was scored, as the backend writes it (ISO 8601). */
  date: string;
}

/** A run of the player's that a moderator rejected or removed, with the moderator's reason. */
export interface DecidedRun extends HeldRun {
  state: "rejected" | "removed";
  reason: string;
}

export interface Profile {
  gamesPlayed: number;
  verifiedBest: { score: number; date: string } | null;
  rank: number | null;
  /** The player's own held runs, newest first; the backend lists them only to that player. */
  heldRuns: HeldRun[];
  /** Likewise the player's own runs a moderator rejected or removed, newest first. */
  decidedRuns: DecidedRun[];
  /** A moderator took the player off the boards; the reason is told to the player only. */
  hidden: boolean;
  hiddenReason: string;
}

/** One reason for holding a run: a code (`unpaced`, `slow_motion`, `signals`) and a moderator's line. */
export interface HoldReason {
  code: string;
  detail: string;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const numberOrNull = (value: unknown): number | null => (typeof value === "number" ? value : null);

function fail(what: string): never {
  throw new Error(`${what} answer is not of the expected shape`);
}

export function readStanding(data: unknown): Standing {
  if (!isObject(data) || !Array.isArray(data.around)) fail("rank");
  return {
    rank: numberOrNull(data.rank),
    topScore: numberOrNull(data.topScore),
    around: data.around.filter(isObject).map((placed) => ({
      rank: Number(placed.rank),
      username: String(placed.username ?? ""),
      topScore: Number(placed.topScore ?? 0),
    })),
  };
}

export function readProfile(data: unknown): Profile {
  if (!isObject(data)) fail("profile");
  const best = data.verifiedBest;
  const held = Array.isArray(data.heldRuns) ? data.heldRuns : [];
  const decided = Array.isArray(data.decidedRuns) ? data.decidedRuns : [];
  return {
    gamesPlayed: Number(data.gamesPlayed ?? 0),
    verifiedBest: isObject(best) ? { score: Number(best.score), date: String(best.date) } : null,
    rank: numberOrNull(data.rank),
    heldRuns: held
      .filter((run) => isObject(run) && Number.isSafeInteger(run.score))
      .map((run) => ({ score: run.score as number, date: String(run.date ?? "") })),
    decidedRuns: decided
      .filter(
        (run) =>
          isObject(run) &&
          Number.isSafeInteger(run.score) &&
          (run.state === "rejected" || run.state === "removed"),
      )
      .map((run) => ({
        score: run.score as number,
        date: String(run.date ?? ""),
        state: run.state as DecidedRun["state"],
        reason: String(run.reason ?? ""),
      })),
    hidden: data.hidden === true,
    hiddenReason: typeof data.hiddenReason === "string" ? data.hiddenReason : "",
  };
}

/**
 * The reasons a score answer gives in `held` for holding its run: empty for a public run, and for
 * an answer without the field (what cannot be read accuses nobody).
 */
export function holdReasonsOf(answer: unknown): HoldReason[] {
  const held = isObject(answer) ? answer.held : undefined;
  if (!Array.isArray(held)) return [];
  return held
    .filter((reason) => isObject(reason) && typeof reason.code === "string" && reason.code !== "")
    .map((reason) => ({ code: reason.code as string, detail: String(reason.detail ?? "") }));
}

/** The share of players (0 to 1) who have each achievement, by id. */
export function readShares(data: unknown): ReadonlyMap<number, number> {
  if (!isObject(data) || !Array.isArray(data.achievements)) fail("achievement stats");
  return new Map(
    data.achievements
      .filter((entry) => isObject(entry) && typeof entry.id === "number")
      .map((entry) => [entry.id as number, Number(entry.share ?? 0)]),
  );
}
