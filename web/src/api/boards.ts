// Readers of the boards' answers (GET /boards/…) and of whom the player follows. They keep only
// the fields the screens show and refuse an answer of another shape.
import type { Placed } from "./standing";

export interface Board {
  /** "all", or the week's ISO name ("2026-W53"). */
  board: string;
  /** When the week's board ends (ISO 8601 UTC); null for all time. */
  endsAt: string | null;
  entries: Placed[];
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function readBoard(data: unknown): Board {
  if (!isObject(data) || !Array.isArray(data.entries))
    throw new Error("board answer is not of the expected shape");
  return {
    board: String(data.board ?? ""),
    endsAt: typeof data.endsAt === "string" ? data.endsAt : null,
    entries: data.entries.filter(isObject).map((entry) => ({
      rank: Number(entry.rank),
      username: String(entry.username ?? ""),
      topScore: Number(entry.topScore ?? 0),
    })),
  };
}

/** The names the player follows, from GET /users/{me}/following. */
export function readFollowing(data: unknown): string[] {
  if (!Array.isArray(data)) throw new Error("following answer is not a list");
  return data.filter(isObject).map((entry) => String(entry.username ?? ""));
}
