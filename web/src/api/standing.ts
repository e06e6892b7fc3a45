// Readers of the answers about a player's standing: rank, profile and how rare each achievement is.
// They keep only the fields the screens show and refuse an answer of another shape.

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

export interface Profile {
  gamesPlayed: number;
  verifiedBest: { score: number; date: string } | null;
  rank: number | null;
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
  return {
    gamesPlayed: Number(data.gamesPlayed ?? 0),
    verifiedBest: isObject(best) ? { score: Number(best.score), date: String(best.date) } : null,
    rank: numberOrNull(data.rank),
  };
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
