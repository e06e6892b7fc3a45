import type { PeriodBoard } from "../../api/backend";
import { messages } from "../../messages";

export type BoardKind = "all" | PeriodBoard;

const choices: Array<[BoardKind, string]> = [
  ["all", messages.boards.allTime],
  ["week", messages.boards.thisWeek],
  ["following", messages.boards.following],
];

/** The three boards the leaderboard shows, one at a time; the shown one is pressed. */
export function BoardSwitch({
  shown,
  onChoose,
}: {
  shown: BoardKind;
  onChoose: (board: BoardKind) => void;
}) {
  return (
    <div className="board-switch selectDisable" role="group" aria-label={messages.boards.choose}>
      {choices.map(([board, label]) => (
        <button
          key={board}
          type="button"
          className="board-switch__choice"
          aria-pressed={board === shown}
          onClick={() => onChoose(board)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
