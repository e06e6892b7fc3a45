export type RankTier = "gold" | "silver" | "plain";

/** First place is gold, second and third purple, everyone else plain. */
export function rankTier(rank: number): RankTier {
  if (rank === 1) return "gold";
  if (rank <= 3) return "silver";
  return "plain";
}

/** The row's border class: gold gets the gradient border that the achievement cards share. */
export function rankRowClass(rank: number): string {
  const tier = rankTier(rank);
  return tier === "gold" ? "leaderboard-row gradient-dashed-border" : `leaderboard-row leaderboard-row--${tier}`;
}
