import type { ReactNode } from "react";
import type { Placed, Standing } from "../../api/standing";
import { messages } from "../../messages";

// Below the board the player sees their own row with this many players on either side.
const neighboursShown = 2;

/** The player's row and those around it, from their standing; nothing without a rank. */
export function nearOwn(standing: Standing | null): Placed[] {
  if (standing === null || standing.rank === null) return [];
  const rank = standing.rank;
  return standing.around.filter((placed) => Math.abs(placed.rank - rank) <= neighboursShown);
}

/** "Your place" under a board that does not show the player's own row. */
export function OwnPlace({ children }: { children: ReactNode }) {
  return (
    <section className="leaderboard__own" aria-label={messages.standing.yourPlace}>
      <span className="leaderboard__own-heading selectDisable">{messages.standing.yourPlace}</span>
      {children}
    </section>
  );
}

/** The headings over a board's rows. */
export function BoardHeader() {
  return (
    <div className="leaderboard__header selectDisable">
      <span>Username</span>
      <span>Top score</span>
    </div>
  );
}
