// What the host's outbox tells the app pages (host/src/bridge/README.md, "The outbox command"):
// whether the last game's score still waits, which achievements were recorded after the game's
// page had gone, the best score the backend answered to a score it took late, and which scores it
// took late but holds for review.
import { holdReasonsOf } from "./standing";

export interface OutboxNews {
  /** Some post still waits; while one does, a late delivery may follow. */
  anythingWaiting: boolean;
  /** A score post still waits. */
  scoreWaiting: boolean;
  /** Achievement ids the backend recorded (201) only after their first attempt, oldest first. */
  lateAchievements: number[];
  /** The best score the backend answered to a score delivered late (its `topScore`), if any. */
  lateTopScore: number | null;
  /** Scores delivered late (200) whose run the backend holds for review, oldest first. */
  lateHeldScores: number[];
}

export const nothingWaiting: OutboxNews = {
  anythingWaiting: false,
  scoreWaiting: false,
  lateAchievements: [],
  lateTopScore: null,
  lateHeldScores: [],
};

const scorePath = /^\/users\/[^/]+\/score\/(\d+)$/;
const achievementPath = /^\/users\/[^/]+\/achievements\/(\d+)$/;

const pathOf = (entry: unknown): string =>
  typeof entry === "object" &&
  entry !== null &&
  typeof (entry as { path?: unknown }).path === "string"
    ? (entry as { path: string }).path
    : "";

const listIn = (answer: unknown, key: string): unknown[] => {
  const list =
    typeof answer === "object" && answer !== null
      ? (answer as Record<string, unknown>)[key]
      : undefined;
  return Array.isArray(list) ? list : [];
};

/**
 * Reads the `outbox` command's answer. Entries it cannot make sense of are passed over; a late
 * refusal (422, 409…) is no news for the player: only recorded achievements are announced.
 */
export function readOutboxReport(answer: unknown): OutboxNews {
  const waiting = listIn(answer, "waiting").map(pathOf);
  const lateAchievements = listIn(answer, "delivered").flatMap((entry) => {
    if ((entry as { status?: unknown } | null)?.status !== 201) return [];
    const id = achievementPath.exec(pathOf(entry))?.[1];
    return id === undefined ? [] : [Number(id)];
  });
  const lateScores = listIn(answer, "delivered").flatMap((entry) => {
    const { status, data } = (entry ?? {}) as { status?: unknown; data?: { topScore?: unknown } };
    const score = scorePath.exec(pathOf(entry))?.[1];
    return status === 200 && score !== undefined ? [{ score: Number(score), data }] : [];
  });
  const lateTopScores = lateScores.flatMap(({ data }) =>
    Number.isSafeInteger(data?.topScore) ? [data?.topScore as number] : [],
  );
  return {
    anythingWaiting: waiting.some((path) => path !== ""),
    scoreWaiting: waiting.some((path) => scorePath.test(path)),
    lateAchievements,
    lateTopScore: lateTopScores.length > 0 ? Math.max(...lateTopScores) : null,
    lateHeldScores: lateScores
      .filter(({ data }) => holdReasonsOf(data).length > 0)
      .map(({ score }) => score),
  };
}
