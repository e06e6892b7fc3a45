import { getUsers, type LeaderboardEntry } from "../../api/backend";
import { useBackendData } from "../../api/useBackendData";
import { LoadFailed } from "../../components/LoadFailed";
import { messages } from "../../messages";
import { rankRowClass } from "./rankStyle";
import "./leaderboard.css";

// Only the shown fields are kept: the backend's user records may hold more than a page should.
function toEntries(data: unknown): LeaderboardEntry[] {
  if (!Array.isArray(data)) throw new Error("leaderboard answer is not a list");
  return data.map((record: Partial<LeaderboardEntry>) => ({
    username: String(record?.username ?? ""),
    topScore: Number(record?.topScore ?? 0),
  }));
}

export function LeaderboardPage() {
  const [board, retry] = useBackendData(getUsers, toEntries);
  const entries = board.state === "loaded" ? board.data : [];

  return (
    <div className="leaderboard">
      <div className="leaderboard__header selectDisable">
        <span>Username</span>
        <span>Top score</span>
      </div>
      {board.state === "failed" && (
        <LoadFailed message={messages.loading.leaderboardFailed} onRetry={retry} />
      )}
      {entries.map(({ username, topScore }, index) => {
        const classement = index + 1;
        return (
          <div className={`${rankRowClass(classement)} selectDisable`} key={username}>
            <div className="leaderboard-row__who">
              <b className="leaderboard-row__rank">{`${classement}#`}</b>
              <span>{username}</span>
            </div>
            <span className="leaderboard-row__score">{`${topScore} pt`}</span>
          </div>
        );
      })}
    </div>
  );
}
