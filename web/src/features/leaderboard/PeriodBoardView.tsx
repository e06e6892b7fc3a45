import { useCallback, useState } from "react";
import { getBoard, getFollowing, getRank, setFollowing, type PeriodBoard } from "../../api/backend";
import { readBoard, readFollowing } from "../../api/boards";
import { readStanding, type Placed } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { EmptyLine } from "../../components/EmptyLine";
import { LoadFailed } from "../../components/LoadFailed";
import { Loading } from "../../components/Loading";
import type { HostResponse } from "../../host/bridge";
import { messages } from "../../messages";
import { placedRow } from "./LeaderboardRow";
import { BoardHeader, nearOwn, OwnPlace } from "./OwnPlace";
import { WeekCountdown } from "./WeekCountdown";

const answered = (data: unknown): Promise<HostResponse> =>
  Promise.resolve({ ok: true, status: 200, data });
const unranked = { rank: null, topScore: null, around: [] };

interface PeriodBoardProps {
  board: PeriodBoard;
  /** The signed-in player, or null while unknown or signed out. */
  ownName: string | null;
}

/**
 * This week's board or the player's own circle: the rows with their ranks, the own row marked and
 * "Your place" under the rows when it is not among them, a way to follow each player shown.
 */
export function PeriodBoardView({ board, ownName }: PeriodBoardProps) {
  const boardRequest = useCallback(() => getBoard(board), [board]);
  const [rows, retry] = useBackendData(boardRequest, readBoard);
  const standingRequest = useCallback(
    () => (ownName && board === "week" ? getRank(ownName, "week") : answered(unranked)),
    [ownName, board],
  );
  const [own] = useBackendData(standingRequest, readStanding);
  const followingRequest = useCallback(
    () => (ownName ? getFollowing(ownName) : answered([])),
    [ownName],
  );
  const [followingList] = useBackendData(followingRequest, readFollowing);
  // What the player changed here since the list was read: name → following now.
  const [changed, setChanged] = useState<ReadonlyMap<string, boolean>>(new Map());
  // Whom the player follows as this page knows it; null until known.
  const followed: ReadonlySet<string> | null =
    followingList.state === "loaded"
      ? new Set(
          [...followingList.data, ...changed.keys()].filter((name) => changed.get(name) ?? true),
        )
      : null;

  const toggle = async (username: string) => {
    if (!ownName || !followed) return;
    const follow = !followed.has(username);
    const answer = await setFollowing(ownName, username, follow).catch(() => null);
    if (!answer?.ok) return;
    setChanged((current) => new Map(current).set(username, follow));
    // The circle's board shows whom the player follows: ask it again.
    if (board === "following") retry();
  };

  const row = (placed: Placed) =>
    placedRow(
      placed,
      ownName,
      ownName && followed && placed.username !== ownName
        ? {
            following: followed.has(placed.username),
            onToggle: () => void toggle(placed.username),
          }
        : undefined,
    );

  const entries = rows.state === "loaded" ? rows.data.entries : [];
  const ownOnBoard = entries.some((entry) => entry.username === ownName);
  const around = nearOwn(own.state === "loaded" ? own.data : null);
  const followedNames = followed ? [...followed].sort() : [];

  return (
    <div className="leaderboard__period" aria-busy={rows.state === "loading"}>
      {rows.state === "loading" && <Loading />}
      {rows.state === "loaded" && rows.data.endsAt !== null && (
        <WeekCountdown endsAt={rows.data.endsAt} />
      )}
      {board === "following" && followedNames.length > 0 && (
        <p className="board-following selectDisable">{messages.boards.youFollow(followedNames)}</p>
      )}
      {rows.state === "loaded" && entries.length === 0 && (
        <EmptyLine text={board === "week" ? messages.empty.week : messages.empty.following} />
      )}
      {(entries.length > 0 || rows.state === "failed") && <BoardHeader />}
      {rows.state === "failed" && <LoadFailed message={messages.boards.failed} onRetry={retry} />}
      {entries.length > 0 && <div className="leaderboard__rows">{entries.map(row)}</div>}
      {rows.state === "loaded" && !ownOnBoard && around.length > 0 && (
        <OwnPlace>{around.map(row)}</OwnPlace>
      )}
    </div>
  );
}
