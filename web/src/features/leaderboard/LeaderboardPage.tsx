import { useEffect, useState } from "react";
import { getRank, getUsers, type LeaderboardEntry } from "../../api/backend";
import { readStanding } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { EmptyLine } from "../../components/EmptyLine";
import { LoadFailed } from "../../components/LoadFailed";
import { Loading } from "../../components/Loading";
import { getUser, type HostResponse } from "../../host/bridge";
import { messages } from "../../messages";
import { BoardSwitch, type BoardKind } from "./BoardSwitch";
import { LeaderboardRow, placedRow } from "./LeaderboardRow";
import { BoardHeader, nearOwn, OwnPlace } from "./OwnPlace";
import { PeriodBoardView } from "./PeriodBoardView";
import "./leaderboard.css";

// Only the shown fields are kept: the backend's user records may hold more than a page should.
function toEntries(data: unknown): LeaderboardEntry[] {
  if (!Array.isArray(data)) throw new Error("leaderboard answer is not a list");
  return data.map((record: Partial<LeaderboardEntry>) => ({
    username: String(record?.username ?? ""),
    topScore: Number(record?.topScore ?? 0),
  }));
}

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
  // All time, as the board always was, until the player picks another.
  const [shown, setShown] = useState<BoardKind>("all");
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
  const around = nearOwn(own.state === "loaded" ? own.data : null);

  if (shown !== "all") {
    return (
      <div className="leaderboard">
        <BoardSwitch shown={shown} onChoose={setShown} />
        <PeriodBoardView key={shown} board={shown} ownName={ownName} />
      </div>
    );
  }
  return (
    <div className="leaderboard" aria-busy={board.state === "loading"}>
      <BoardSwitch shown={shown} onChoose={setShown} />
      {board.state === "loading" && <Loading />}
      {board.state === "loaded" && entries.length === 0 && (
        <EmptyLine text={messages.empty.board} />
      )}
      {(entries.length > 0 || board.state === "failed") && <BoardHeader />}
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
      {board.state === "loaded" && !ownOnBoard && around.length > 0 && (
        <OwnPlace>{around.map((placed) => placedRow(placed, ownName))}</OwnPlace>
      )}
    </div>
  );
}
