import { tierClass, type Tier } from "../../components/tier";

/** First place is gold, second and third purple, everyone else plain. */
export function rankTier(rank: number): Tier {
  if (rank === 1) return "gold";
  if (rank <= 3) return "purple";
  return "plain";
}

export function rankRowClass(rank: number): string {
  return `leaderboard-row leaderboard-row--${rankTier(rank)} ${tierClass(rankTier(rank))}`;
}
