export type Tier = "gold" | "purple" | "plain";

/** The border class of a standing; gold is the gradient border. */
export function tierClass(tier: Tier): string {
  return tier === "gold" ? "gradient-dashed-border" : `tier-${tier}`;
}
