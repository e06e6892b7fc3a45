import { useEffect, useState } from "react";
import { getRank, getUsers, type LeaderboardEntry } from "../../api/backend";
import { readStanding } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { EmptyLine } from "../../components/EmptyLine";
import { LoadFailed } from "../../components/LoadFailed";
import { Loading } from "../../components/Loading";
import { getUser, type HostResponse } from "../../host/bridge";
import { messages } from "../../messages";
import { LeaderboardRow } from "./LeaderboardRow";
import "./leaderboard.css";

// Only the shown fields are kept: the backend's user records may hold more than a page should.
function toEntries(data: unknown): LeaderboardEntry[] {
  if (!Array.isArray(data)) throw new Error("leaderboard answer is not a list");
  return data.map((record: Partial<LeaderboardEntry>) => ({
    username: String(record?.username ?? ""),
    topScore: Number(record?.topScore ?? 0),
  }));
}

// Below the board the player sees their own row with this many players on either side.
const neighboursShown = 2;

// The signed-in player's standing, answered with their name (which the rank answer leaves out).
async function standingOfTheSignedInUser(): Promise<HostResponse> {
  const username = (await getUser())?.username ?? "";
  const answer = await getRank(username);
  return { ...answer, data: { username, standing: answer.data } };
}

function readOwnStanding(data: unknown) {
  const { username, standing } = data as { username: string; standing: unknown };
  return { username, ...readStanding(standing) };
}

export function LeaderboardPage() {
  const [board, retry] = useBackendData(getUsers, toEntries);
  const [own] = useBackendData(standingOfTheSignedInUser, readOwnStanding);
  const entries = board.state === "loaded" ? board.data : [];
  // The own row is marked on the board even when the standing cannot be had.
  const [ownName, setOwnName] = useState<string | null>(null);
  useEffect(() => {
    getUser()
      .then((user) => setOwnName(user?.username || null))
      .catch(() => undefined);
  }, []);
  const ownOnBoard = entries.some((entry) => entry.username === ownName);
  const ownPlace = own.state === "loaded" && own.data.rank !== null ? own.data : null;
  const nearOwn =
    ownPlace === null
      ? []
      : ownPlace.around.filter(
          (placed) => Math.abs(placed.rank - ownPlace.rank!) <= neighboursShown,
        );

  return (
    <div className="leaderboard" aria-busy={board.state === "loading"}>
      {board.state === "loading" && <Loading />}
      {board.state === "loaded" && entries.length === 0 && (
        <EmptyLine text={messages.empty.board} />
      )}
      {(entries.length > 0 || board.state === "failed") && (
        <div className="leaderboard__header selectDisable">
          <span>Username</span>
          <span>Top score</span>
        </div>
      )}
      {board.state === "failed" && (
        <LoadFailed message={messages.loading.leaderboardFailed} onRetry={retry} />
      )}
      {entries.length > 0 && (
        <div className="leaderboard__rows">
          {entries.map(({ username, topScore }, index) => (
            <LeaderboardRow
              key={username}
              classement={index + 1}
              username={username}
              topScore={topScore}
              own={username === ownName}
            />
          ))}
        </div>
      )}
      {board.state === "loaded" && !ownOnBoard && nearOwn.length > 0 && (
        <section className="leaderboard__own" aria-label={messages.standing.yourPlace}>
          <span className="leaderboard__own-heading selectDisable">
            {messages.standing.yourPlace}
          </span>
          {nearOwn.map((placed) => (
            <LeaderboardRow
              key={placed.username}
              classement={placed.rank}
              username={placed.username}
              topScore={placed.topScore}
              own={placed.username === ownName}
            />
          ))}
        </section>
      )}
    </div>
  );
}
