import { messages } from "../../messages";
import { watchPath } from "../../paths";
import { openPlayPage } from "../../app/openPlayPage";
import { useFocusReturn } from "../../app/useFocusReturn";
import type { Placed } from "../../api/standing";
import { rankRowClass } from "./rankStyle";

interface LeaderboardRowProps {
  classement: number;
  username: string;
  topScore: number;
  own: boolean;
  /** Offered where the signed-in player may follow this row's player (or stop). */
  follow?: { following: boolean; onToggle: () => void };
}

/**
 * One player on the board; every player there has a verified run, which "Watch" replays. A group,
 * so that WebKitGTK's accessibility tree keeps the name and score (it drops the text of spans
 * that are flex items of a plain div).
 */
export function LeaderboardRow({
  classement,
  username,
  topScore,
  own,
  follow,
}: LeaderboardRowProps) {
  const classes = [rankRowClass(classement), own ? "leaderboard-row--own" : "", "selectDisable"];
  const watch = useFocusReturn<HTMLAnchorElement>(watchPath(username));
  return (
    <div
      className={classes.filter(Boolean).join(" ")}
      role="group"
      aria-current={own ? "true" : undefined}
    >
      <div className="leaderboard-row__who">
        <b className="leaderboard-row__rank">{`${classement}#`}</b>
        <span>{username}</span>
      </div>
      <div className="leaderboard-row__end">
        <span className="leaderboard-row__score">{`${topScore} pt`}</span>
        <a
          ref={watch}
          className="leaderboard-row__watch"
          href={watchPath(username)}
          draggable={false}
          aria-label={`${messages.standing.watch} ${username}`}
          onClick={(event) => {
            event.preventDefault();
            openPlayPage(watchPath(username));
          }}
        >
          {messages.standing.watch}
        </a>
        {follow && (
          <button
            type="button"
            className="leaderboard-row__follow"
            aria-label={`${follow.following ? messages.boards.unfollow : messages.boards.follow} ${username}`}
            onClick={follow.onToggle}
          >
            {follow.following ? messages.boards.unfollow : messages.boards.follow}
          </button>
        )}
      </div>
    </div>
  );
}

/** The row of a placed player, marked when it is the signed-in player's own. */
export function placedRow(
  placed: Placed,
  ownName: string | null,
  follow?: LeaderboardRowProps["follow"],
) {
  return (
    <LeaderboardRow
      key={placed.username}
      classement={placed.rank}
      username={placed.username}
      topScore={placed.topScore}
      own={placed.username === ownName}
      follow={follow}
    />
  );
}
